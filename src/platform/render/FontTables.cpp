/*
 * Checks the tables of a TrueType file against the file's real size, before the rasteriser follows
 * the offsets and counts in them. FontCheck reads the table directory, makes sure the tables it
 * needs exist, and then runs one step per area; CheckCounts must go first because the metrics and
 * glyph steps use the counts it stores. Reads go through Range, which answers 0 outside its bounds
 * and sets one flag shared by the ranges of a check. Steps can therefore read on without testing
 * each value, and Run refuses the font after any step that left the flag set.
 */
#include "platform/render/FontTables.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace platform {

namespace {

// A range of the file. Reads outside it return 0 and mark the range, and every range cut from it, as damaged.
class Range {
public:
    Range(std::string_view bytes, bool& damaged) : bytes_(bytes), end_(bytes.size()), damaged_(&damaged) {}

    size_t size() const { return end_ - begin_; }
    // Compares by subtraction because at + count could wrap: with size 10, at 8 and count 4, 4 is
    // more than the 2 left.
    bool Holds(size_t at, size_t count) const {
        return at <= size() && count <= size() - at;
    }
    // Font files are big-endian: the bytes 01 02 read as 258.
    uint16_t U16(size_t at) const {
        if (!Holds(at, 2)) return Damaged();
        auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + begin_ + at);
        return static_cast<uint16_t>(p[0] << 8 | p[1]);
    }
    uint32_t U32(size_t at) const { return static_cast<uint32_t>(U16(at)) << 16 | U16(at + 2); }
    uint8_t U8(size_t at) const {
        if (!Holds(at, 1)) return static_cast<uint8_t>(Damaged());
        return static_cast<uint8_t>(bytes_[begin_ + at]);
    }
    // The part from `at` on, `count` bytes long (to the end when none).
    Range Cut(size_t at, std::optional<size_t> count = std::nullopt) const {
        Range part = *this;
        // Without a count, a start exactly at the end is no fault yet; the first read from the
        // empty part is.
        if (!Holds(at, count.value_or(0))) {
            Damaged();
            part.begin_ = part.end_;
            return part;
        }
        part.begin_ = begin_ + at;
        part.end_ = count ? part.begin_ + *count : end_;
        return part;
    }

private:
    uint16_t Damaged() const {
        *damaged_ = true;
        return 0;
    }

    std::string_view bytes_;
    size_t begin_ = 0, end_;
    bool* damaged_;
};

// Packs four ASCII letters the way the file stores them: "kern" is 0x6B65726E.
constexpr uint32_t Tag(std::string_view name) {
    return static_cast<uint32_t>(name[0]) << 24 | static_cast<uint32_t>(name[1]) << 16 |
           static_cast<uint32_t>(name[2]) << 8 | static_cast<uint32_t>(name[3]);
}

// Deeper component nesting than any real font has; also what stops a glyph that contains itself.
constexpr int MaxComponentDepth = 16;

class FontCheck {
public:
    explicit FontCheck(std::string_view bytes) : file_(bytes, damaged_) {}

    bool Run(std::string& error) {
        if (!ReadDirectory(error)) return false;
        for (const char* name : {"cmap", "head", "hhea", "hmtx", "maxp", "loca", "glyf"}) {
            if (!tables_.count(Tag(name))) {
                error = std::string("the font has no '") + name + "' table (only TrueType outlines are read)";
                return false;
            }
        }
        using Step = bool (FontCheck::*)();
        const std::array<std::pair<const char*, Step>, 6> steps{{{"maxp", &FontCheck::CheckCounts},
                                                               {"hmtx", &FontCheck::CheckMetrics},
                                                               {"loca", &FontCheck::CheckGlyphs},
                                                               {"cmap", &FontCheck::CheckCharacterMap},
                                                               {"kern", &FontCheck::CheckKerning},
                                                               {"GPOS", &FontCheck::CheckPairPositions}}};
        for (auto [name, step] : steps) {
            table_ = name;
            // The flag is tested as well, since a step may return true after a read that fell
            // outside its table.
            if (!(this->*step)() || damaged_) {
                error = "the font's '" + table_ + "' table is damaged";
                return false;
            }
        }
        return true;
    }

private:
    // at() throws for a tag that is absent, so this is for the tables Run has required; the
    // optional ones go through find.
    Range Table(uint32_t tag) const { return tables_.at(tag); }

    bool ReadDirectory(std::string& error) {
        size_t start = 0;
        // A collection holds several fonts; byte 12 has the offset of the first, the same font
        // that Font::Bake asks for with index 0.
        if (file_.U32(0) == Tag("ttcf")) start = file_.U32(12);
        Range directory = file_.Cut(start);
        if (uint32_t version = directory.U32(0); damaged_ || (version != 0x00010000 && version != Tag("true"))) {
            error = "the file is not a TrueType font";
            return false;
        }
        uint16_t count = directory.U16(4);
        // A 12-byte header and 16 bytes a table: 10 tables need 172 bytes.
        if (damaged_ || !directory.Holds(12, size_t{16} * count)) {
            error = "the file is too short for a TrueType font's table directory";
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            size_t record = 12 + 16 * i;
            uint32_t tag = directory.U32(record), offset = directory.U32(record + 8), length = directory.U32(record + 12);
            // Offsets count from the start of the file, not of the directory; the two differ in a
            // collection.
            if (!file_.Holds(offset, length)) {
                std::string name;
                for (int shift = 24; shift >= 0; shift -= 8) name += static_cast<char>(tag >> shift & 0xff);
                error = "the font's '" + name + "' table runs past the end of the file (" +
                        std::to_string(file_.size()) + " bytes)";
                return false;
            }
            tables_.emplace(tag, file_.Cut(offset, length));
        }
        return true;
    }

    bool CheckCounts() {
        glyphCount_ = Table(Tag("maxp")).U16(4);
        longMetrics_ = Table(Tag("hhea")).U16(34);
        longOffsets_ = Table(Tag("head")).U16(50) != 0;
        return Table(Tag("head")).Holds(0, 54) && Table(Tag("hhea")).Holds(0, 36) && glyphCount_ > 0;
    }

    bool CheckMetrics() {
        // Glyphs past the long records have 2 bytes instead of 4: 100 glyphs with 90 long records
        // need 360 + 20 bytes. The comparison keeps the subtraction from wrapping.
        size_t shortMetrics = glyphCount_ > longMetrics_ ? glyphCount_ - longMetrics_ : 0;
        return longMetrics_ > 0 && Table(Tag("hmtx")).Holds(0, size_t{4} * longMetrics_ + 2 * shortMetrics);
    }

    // The glyph locations lie inside the glyph table in order, and each outline lies inside its glyph.
    bool CheckGlyphs() {
        Range locations = Table(Tag("loca")), outlines = Table(Tag("glyf"));
        glyphs_.resize(glyphCount_);
        // Short locations are stored halved, so 50 means byte 100.
        auto location = [&](size_t glyph) -> size_t {
            return longOffsets_ ? locations.U32(glyph * 4) : size_t{locations.U16(glyph * 2)} * 2;
        };
        size_t previous = location(0);
        for (size_t glyph = 0; glyph < glyphCount_; ++glyph) {
            size_t next = location(glyph + 1);
            if (damaged_ || next < previous || next > outlines.size()) return false;
            // Equal locations mean a glyph without an outline, such as a blank; its entry stays
            // empty.
            if (next > previous) glyphs_[glyph] = outlines.Cut(previous, next - previous);
            previous = next;
        }
        table_ = "glyf";
        // Outlines are checked first, so the component lists followed by ComponentDepth are known
        // to end inside their glyphs.
        for (const std::optional<Range>& glyph : glyphs_)
            if (glyph && !CheckOutline(*glyph)) return false;
        // -1 means not measured yet; the results are shared, so a component used by many glyphs is
        // followed once.
        std::vector<int> depths(glyphCount_, -1);
        for (size_t glyph = 0; glyph < glyphCount_; ++glyph)
            if (ComponentDepth(glyph, depths, 0) > MaxComponentDepth) return false;
        return true;
    }

    // Adds up what the outline would take: contour ends, instructions, flags with their repeat
    // counts, then coordinates whose sizes depend on those flags.
    bool CheckOutline(const Range& glyph) {
        if (!glyph.Holds(0, 10)) return false;
        auto contours = static_cast<int16_t>(glyph.U16(0));
        if (contours < 0) return CheckComponents(glyph);
        size_t points = 0;
        for (size_t c = 0; c < static_cast<size_t>(contours); ++c) {
            size_t end = size_t{glyph.U16(10 + 2 * c)} + 1;
            if (end <= points) return false;  // contour ends must rise
            points = end;
        }
        size_t at = 10 + 2 * static_cast<size_t>(contours);
        at += 2 + glyph.U16(at);  // the instructions
        size_t coordinateBytes = 0;
        for (size_t point = 0; point < points && !damaged_;) {
            uint8_t flags = glyph.U8(at++);
            size_t repeat = 1;
            if (flags & 8) repeat += glyph.U8(at++);
            // A repeat count can run past the last point; the extra is not counted.
            repeat = std::min(repeat, points - point);
            // Flag 2 makes x one byte; without it, flag 16 makes x take no bytes and its absence
            // two. y does the same with 4 and 32. Flags of 6 on 5 points add 10 bytes.
            size_t x = flags & 2 ? 1 : (flags & 16 ? 0 : 2), y = flags & 4 ? 1 : (flags & 32 ? 0 : 2);
            coordinateBytes += repeat * (x + y);
            point += repeat;
        }
        return glyph.Holds(at, coordinateBytes);
    }

    // Components placed by matching points, which the rasteriser does not read, are refused.
    bool CheckComponents(const Range& glyph) {
        // An entry is flags and glyph index, two offsets of one or two bytes each, and 0, 2, 4 or
        // 8 bytes of scale. Flag 32 says another entry follows; `at` grows each turn and must stay
        // inside the glyph, so the loop ends.
        for (size_t at = 10;;) {
            uint16_t flags = glyph.U16(at);
            if (!(flags & 2)) return false;
            at += 4 + (flags & 1 ? 4 : 2);
            at += flags & 8 ? 2 : flags & 64 ? 4 : flags & 128 ? 8 : 0;
            if (damaged_ || !glyph.Holds(0, at)) return false;
            if (!(flags & 32)) return true;
        }
    }

    // How deep the glyph's components nest, up to one past the limit.
    int ComponentDepth(size_t glyph, std::vector<int>& depths, int level) {
        if (level > MaxComponentDepth) return level;
        if (depths[glyph] >= 0) return depths[glyph];
        int depth = 0;
        const std::optional<Range>& outline = glyphs_[glyph];
        if (outline && static_cast<int16_t>(outline->U16(0)) < 0) {
            for (size_t at = 10;;) {
                uint16_t flags = outline->U16(at), component = outline->U16(at + 2);
                if (component < glyphCount_)
                    depth = std::max(depth, 1 + ComponentDepth(component, depths, level + 1));
                // Returned without being stored, as the rest of the list was not looked at.
                if (depth > MaxComponentDepth) return depth;
                at += 4 + (flags & 1 ? 4 : 2) + (flags & 8 ? 2 : flags & 64 ? 4 : flags & 128 ? 8 : 0);
                if (!(flags & 32)) break;
            }
        }
        depths[glyph] = depth;
        return depth;
    }

    // Every Unicode subtable the rasteriser may pick, in the formats it reads.
    bool CheckCharacterMap() {
        Range map = Table(Tag("cmap"));
        size_t count = map.U16(2);
        for (size_t i = 0; i < count && !damaged_; ++i) {
            size_t record = 4 + 8 * i;
            uint16_t platform = map.U16(record), encoding = map.U16(record + 2);
            bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
            if (unicode && !CheckSubtable(map.Cut(map.U32(record + 4))))
                return false;
        }
        return true;
    }

    bool CheckSubtable(const Range& from) {
        switch (from.U16(0)) {
        case 0:
            return from.Holds(0, from.U16(2));
        case 6:
            return from.Holds(10, size_t{2} * from.U16(8));
        case 12:
        case 13:
            // Widened before multiplying, since the group count is a full 32-bit number.
            return from.Holds(16, size_t{12} * from.U32(12));
        case 4:
            // Cut to its stated length, so the glyph indices the segments point at must lie inside
            // the subtable.
            return CheckSegments(from.Cut(0, from.U16(2)));
        default:
            return false;  // a format the rasteriser cannot read
        }
    }

    // The segment search reads the segment count's powers of two from the table; they must be the true ones.
    bool CheckSegments(const Range& table) {
        // The table stores twice the segment count. For 39 segments it holds 78, and the search
        // fields must be 64, 5 and 14: twice 32, the log of 32, and the rest of 78.
        size_t segments = table.U16(6) / 2;
        size_t power = 1, log = 0;
        while (power * 2 <= segments) power *= 2, ++log;
        if (segments == 0 || table.U16(8) != 2 * power || table.U16(10) != log ||
            table.U16(12) != 2 * segments - 2 * power || !table.Holds(14, 8 * segments + 2))
            return false;
        // Four arrays of 2 bytes a segment follow, with 2 spare bytes after the first: 39 segments
        // put the ends at 14, the starts at 94 and the range offsets at 250.
        size_t ends = 14, starts = ends + 2 * segments + 2, rangeOffsets = starts + 4 * segments;
        for (size_t s = 0; s < segments; ++s) {
            uint16_t end = table.U16(ends + 2 * s), start = table.U16(starts + 2 * s);
            uint16_t rangeOffset = table.U16(rangeOffsets + 2 * s);
            // A range offset counts from its own place in the table; zero means the glyph comes
            // from the delta alone, with nothing more to read. A segment of 4 characters needs 8
            // bytes there.
            if (rangeOffset != 0 && start <= end &&
                !table.Holds(rangeOffsets + 2 * s + rangeOffset, 2 * (size_t{end} - start) + 2))
                return false;
        }
        return true;
    }

    // The kerning pairs of the first subtable, which the rasteriser searches.
    bool CheckKerning() {
        auto found = tables_.find(Tag("kern"));
        if (found == tables_.end()) return true;
        const Range& kern = found->second;
        // Unless the first subtable is horizontal and of the plain pair format, the rasteriser
        // takes no kerning from here, so the pairs are not checked.
        if (kern.U16(2) < 1 || kern.U16(8) != 1) return !damaged_;
        return kern.Holds(18, size_t{6} * kern.U16(10));
    }

    // The pair-adjustment lookups the rasteriser reads for kerning.
    bool CheckPairPositions() {
        auto found = tables_.find(Tag("GPOS"));
        if (found == tables_.end()) return true;
        const Range& positions = found->second;
        // Another version than 1.0 is accepted unread, as the rasteriser passes over it.
        if (positions.U16(0) != 1 || positions.U16(2) != 0) return !damaged_;
        Range lookups = positions.Cut(positions.U16(8));
        for (size_t i = 0, count = lookups.U16(0); i < count && !damaged_; ++i) {
            Range lookup = lookups.Cut(lookups.U16(2 + 2 * i));
            if (lookup.U16(0) != 2) continue;
            for (size_t s = 0, subtables = lookup.U16(4); s < subtables && !damaged_; ++s)
                if (!CheckPairSubtable(lookup.Cut(lookup.U16(6 + 2 * s)))) return false;
        }
        return true;
    }

    bool CheckPairSubtable(const Range& table) {
        size_t covered = 0;
        if (!CheckCoverage(table.Cut(table.U16(2)), covered)) return false;
        if (table.U16(4) != 4 || table.U16(6) != 0) return true;  // value formats the rasteriser skips
        if (table.U16(0) == 1) {
            // Each covered glyph's pair set is looked up before its index is held to the number of sets.
            size_t sets = table.U16(8);
            for (size_t i = 0; i < covered; ++i) {
                Range set = table.Cut(table.U16(10 + 2 * i));
                size_t pairs = set.U16(0);
                if (i < sets && !set.Holds(2, 4 * pairs)) return false;
            }
            return true;
        }
        if (table.U16(0) == 2) {
            // A matrix of 2-byte values, one per pair of classes: 5 rows and 8 columns take 80
            // bytes.
            size_t rows = table.U16(12), columns = table.U16(14);
            return CheckClasses(table.Cut(table.U16(8))) && CheckClasses(table.Cut(table.U16(10))) &&
                   table.Holds(16, 2 * rows * columns);
        }
        return true;
    }

    bool CheckCoverage(const Range& coverage, size_t& covered) {
        switch (coverage.U16(0)) {
        case 1:
            covered = coverage.U16(2);
            return coverage.Holds(4, 2 * covered);
        case 2: {
            size_t ranges = coverage.U16(2);
            if (!coverage.Holds(4, 6 * ranges)) return false;
            for (size_t r = 0; r < ranges; ++r) {
                size_t first = coverage.U16(4 + 6 * r), last = coverage.U16(6 + 6 * r);
                size_t startIndex = coverage.U16(8 + 6 * r);
                // Glyphs 20 to 24 starting at index 3 take indices 3 to 7, which makes `covered`
                // at least 8. A reversed range is skipped, which keeps the subtraction from
                // wrapping.
                if (last >= first) covered = std::max(covered, startIndex + last - first + 1);
            }
            return true;
        }
        default:
            return true;
        }
    }

    // Format 1 lists a class for each glyph from a first one on, 2 bytes each; format 2 lists
    // ranges of 6 bytes.
    bool CheckClasses(const Range& classes) {
        switch (classes.U16(0)) {
        case 1:
            return classes.Holds(6, size_t{2} * classes.U16(4));
        case 2:
            return classes.Holds(4, size_t{6} * classes.U16(2));
        default:
            return true;
        }
    }

    // Declared before file_, which is given its address on construction; the tables and glyphs
    // point to it as well, so a FontCheck must not be copied or moved.
    bool damaged_ = false;
    Range file_;
    std::map<uint32_t, Range> tables_;
    std::string table_;
    size_t glyphCount_ = 0, longMetrics_ = 0;
    bool longOffsets_ = false;
    std::vector<std::optional<Range>> glyphs_;
};

}  // namespace

// The checker and its views of `bytes` last for this call; the message is what outlives it.
bool CheckFontTables(std::string_view bytes, std::string& error) { return FontCheck(bytes).Run(error); }

}  // namespace platform
