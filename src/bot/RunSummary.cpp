/*
 * Builds one record per level from trace events and writes it as a JSON line. Hear fills current_
 * as events arrive, and a "level" event closes the record before it: if that level had settled,
 * Finish writes its line and counts it. A level's line therefore appears only when the next entry
 * is traced. Stored gold is read at both entries, and their difference is the reward.
 */
#include "bot/RunSummary.h"

#include "core/DataManager.h"
#include "core/Game.h"
#include "platform/app/Engine.h"
#include "platform/app/Time.h"
#include "runners/PlayerCharactor.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace game {

namespace {

int64_t StoredGold() {
    DataManager* data = DataManager::Instance();
    return data ? data->Gold() : 0;
}

}  // namespace

// An open failure is only kept in openError_ here; callers learn of it through ok or Close. The
// listener captures this, so the destructor must remove it.
RunSummary::RunSummary(const std::string& path, std::optional<int> levels) : levels_(levels) {
    if (!path.empty()) file_.Open(path, openError_);
    listener_ = platform::Trace::AddEventListener(
        [this](std::string_view name, std::initializer_list<platform::Trace::Argument> arguments) { Hear(name, arguments); });
}

RunSummary::~RunSummary() { platform::Trace::RemoveEventListener(listener_); }

bool RunSummary::ok(std::string& error) const {
    if (!openError_.empty()) {
        error = openError_;
        return false;
    }
    return file_.ok(error);
}

// With an empty path nothing was opened, and closing succeeds without touching the file.
bool RunSummary::Close(std::string& error) { return ok(error) && (!file_.isOpen() || file_.Close(error)); }

void RunSummary::Hear(std::string_view name, std::initializer_list<platform::Trace::Argument> arguments) {
    if (name == "level") {
        // A level left before it settled is dropped without a line and doesn't count towards the
        // limit. Finish must run before current_ is replaced and gold is read again for the new
        // level.
        if (current_ && current_->settled) Finish(*current_);
        current_ = Level{};
        current_->level = platform::Trace::IntegerOf(arguments, "level");
        current_->map = platform::Trace::IntegerOf(arguments, "map");
        current_->goldBefore = StoredGold();
        return;
    }
    if (!current_) return;
    Level& level = *current_;
    if (name == "status") {
        std::string to = platform::Trace::TextOf(arguments, "to");
        if (to == "GAMING") level.startedAt = platform::Time::time();
        if (to == "SETTLE") {
            level.settled = true;
            level.settledAt = platform::Time::time();
            Game* game = Game::Instance();
            auto* runner = game && !game->players.empty() && game->players[0]
                               ? game->players[0]->GetComponent<PlayerCharactor>()
                               : nullptr;
            // Only the first player decides the win; without one, or without its component, the
            // level counts as not won.
            level.won = runner && runner->isReachEnd;
            if (DataManager* data = DataManager::Instance()) level.mult = data->mult;
        }
    } else if (name == "stack") {
        int64_t count = platform::Trace::IntegerOf(arguments, "count");
        std::string op = platform::Trace::TextOf(arguments, "op");
        if (op == "put") ++level.picked;
        // A drop in the count under "hold" or "throw" means soldiers lost: from 5 carried to a
        // count of 3 adds 2 to knocked. Compare before carried is overwritten below.
        if ((op == "hold" || op == "throw") && count < level.carried) level.knocked += level.carried - count;
        level.carried = count;
    } else if (name == "bed") {
        level.bedded += platform::Trace::IntegerOf(arguments, "laid");
    } else if (name == "death") {
        // The first death names the cause; later ones in the same level are ignored.
        if (!level.endedBy) level.endedBy = platform::Trace::TextOf(arguments, "cause");
    }
}

void RunSummary::Finish(const Level& left) {
    int64_t goldAfter = StoredGold();
    if (file_.isOpen()) {
        nlohmann::json line;
        line["level"] = left.level;
        line["map"] = left.map;
        line["won"] = left.won;
        line["ended_by"] = left.endedBy ? nlohmann::json(*left.endedBy) : nlohmann::json(nullptr);
        line["picked"] = left.picked;
        line["knocked"] = left.knocked;
        line["bedded"] = left.bedded;
        line["mult"] = std::round(left.mult * 10) / 10;
        line["reward"] = goldAfter - left.goldBefore;
        line["gold_before"] = left.goldBefore;
        line["gold_after"] = goldAfter;
        // startedAt stays -1 when the level never reached GAMING, which gives 0 seconds instead of
        // a span from a false start.
        line["seconds"] = left.startedAt >= 0 ? std::round((left.settledAt - left.startedAt) * 100) / 100 : 0.0;
        file_.Write(line.dump() + '\n');
    }
    ++levelsLeft_;
    // Levels count even when no file is written, so a limit works without a path. With no limit
    // the run is never ended here.
    if (levels_ && levelsLeft_ >= *levels_) platform::Application::Quit();
}

}  // namespace game
