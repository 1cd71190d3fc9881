// Listeners of the trace's events: they hear every event with its arguments, trace file or not.

#include "platform/app/Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Trace;

TEST(TraceEvents, AListenerHearsEveryEventWithItsArgumentsUntilItIsRemoved) {
    // With no trace file open, whatever the listener hears cannot depend on one.
    ASSERT_FALSE(Trace::isOpen());
    std::vector<std::string> heard;
    int id = Trace::AddEventListener([&](std::string_view name, std::initializer_list<Trace::Argument> arguments) {
        const Trace::Value* count = Trace::Find(arguments, "count");
        std::string line(name);
        // std::get throws if the value holds another type, which is why the events below pass
        // int64_t explicitly.
        if (count) line.append(" ").append(std::to_string(std::get<int64_t>(*count)));
        heard.push_back(line);
        EXPECT_EQ(Trace::Find(arguments, "missing"), nullptr);
        // A missing name gives a null pointer from Find, 0 from IntegerOf and empty text from
        // TextOf.
        EXPECT_EQ(Trace::IntegerOf(arguments, "missing"), 0);
        EXPECT_EQ(Trace::IntegerOf(arguments, "count"), count ? std::get<int64_t>(*count) : 0);
        // Relies on the push_back above: the size is already 1 during the first event.
        EXPECT_EQ(Trace::TextOf(arguments, "op"), heard.size() == 1 ? "put" : "") << "only the first event has one";
    });
    Trace::Event("stack", {{"op", "put"}, {"count", int64_t{3}}});
    Trace::Event("status");
    Trace::RemoveEventListener(id);
    // Sent after the removal, so "stack 4" must not appear in the list.
    Trace::Event("stack", {{"count", int64_t{4}}});
    EXPECT_EQ(heard, (std::vector<std::string>{"stack 3", "status"}));
}

}  // namespace
