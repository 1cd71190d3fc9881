/*
 * Uploads one frame's overlay vertices and indices into buffers made once, then issues one indexed
 * draw a batch, in list order, so later batches blend over earlier ones. The constructor records
 * the vertex layout in a vertex array that Draw only has to bind again. Construction, drawing and
 * destruction all need the GL context current.
 */
#include "platform/render/GlOverlay.h"

#include <epoxy/gl.h>

#include <cstddef>

namespace platform {

// Two floats of position, two of uv and four of colour: 8 times 4 bytes. Padding or a new field
// stops the build here.
static_assert(sizeof(OverlayVertex) == 32, "the overlay's vertex attributes expect 32 tightly packed bytes");

GlOverlay::GlOverlay(unsigned program) : program_(program) {
    screenSize_ = glGetUniformLocation(program_, "uScreenSize");
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertices_);
    glGenBuffers(1, &indices_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          reinterpret_cast<const void*>(offsetof(OverlayVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          reinterpret_cast<const void*>(offsetof(OverlayVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          reinterpret_cast<const void*>(offsetof(OverlayVertex, color)));
    // The vertex array remembers this binding, so Draw can fill and use the index buffer after
    // binding only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBindVertexArray(0);
}

GlOverlay::~GlOverlay() {
    glDeleteBuffers(1, &vertices_);
    glDeleteBuffers(1, &indices_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteProgram(program_);
}

int GlOverlay::Draw(const OverlayList& list, const TextureLookup& textureFor) {
    if (list.batches().empty()) return 0;
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(OverlayVertex)),
                 list.vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices().size() * sizeof(uint32_t)),
                 list.indices().data(), GL_STREAM_DRAW);
    glUseProgram(program_);
    glUniform2f(screenSize_, list.screenSize().x, list.screenSize().y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The frame stays opaque: alpha only says how much of the interface covers it.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    int draws = 0;
    for (const OverlayBatch& batch : list.batches()) {
        // The lookup may upload a texture and bind it itself; as an argument it runs first, so
        // this bind has the last word.
        glBindTexture(GL_TEXTURE_2D, textureFor(batch.texture));
        // The last argument is a byte offset into the index buffer: a batch whose firstIndex is 6
        // starts at byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(batch.firstIndex * sizeof(uint32_t)));
        ++draws;
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    return draws;
}

}  // namespace platform
