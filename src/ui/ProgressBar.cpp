#include "ui/ProgressBar.h"

#include "core/DataManager.h"
#include "core/Game.h"
#include "core/TransformExtensions.h"
#include "hazards/CoursePieces.h"
#include "platform/scene/ComponentRegistry.h"
#include "ui/OverlayPieces.h"

#include <algorithm>
#include <string>

PLATFORM_REGISTER_COMPONENT(game::ProgressBar)

namespace game {

namespace {

// The finish line and the turn markers below `piece`, by their tags: a level holds thousands of objects,
// and a tag is cheaper to read than a search of every object's components.
void CollectCourse(const platform::Transform& piece, const platform::Transform*& finish,
                   std::vector<CourseLine::Turn>& turns) {
    const platform::GameObject& object = *piece.gameObject();
    if (object.CompareTag("finish")) finish = &piece;
    if (object.CompareTag("turnoff"))
        if (const TurnOff* turn = object.GetComponent<TurnOff>(); turn && turn->dir)
            turns.push_back({piece.position(), turn->dir->forward()});
    for (const platform::Transform* child : piece.children()) CollectCourse(*child, finish, turns);
}

// The way through the level that the game has built: from its "BornPos" through its turn markers to its
// finish line; none when the level lacks a start or a finish line.
std::optional<CourseLine> CourseOf(const platform::GameObject& level) {
    platform::Transform* start = TransformExtensions::GetChildByName(level.transform(), "BornPos");
    const platform::Transform* finish = nullptr;
    std::vector<CourseLine::Turn> turns;
    CollectCourse(*level.transform(), finish, turns);
    if (!start || !finish) return std::nullopt;
    return CourseLine::Through(start->position(), start->forward(), std::move(turns), finish->position());
}

bool RaceRuns(GameStatus status) { return status == GameStatus::GAMING || status == GameStatus::READY_SETTLE; }

}  // namespace

void ProgressBar::OnCreate() {
    OverlayPieces pieces(*transform());
    bar = pieces.Find<platform::Transform>("Bar");
    fill = pieces.Find<platform::RectTransform>("Fill");
    levelNumber = pieces.Find<platform::Text>("LevelNumber");
    nextLevelNumber = pieces.Find<platform::Text>("NextLevelNumber");
    complete_ = pieces.complete();
    if (bar) bar->gameObject()->SetActive(false);
}

void ProgressBar::Start() {
    Game* game = Game::Instance();
    DataManager* data = DataManager::Instance();
    if (!complete_ || !game || !data) return;
    levelNumber->text = std::to_string(data->LevelId());
    nextLevelNumber->text = std::to_string(data->LevelId() + 1);
    if (platform::GameObject* level = game->level.get()) course_ = CourseOf(*level);
}

void ProgressBar::LateUpdate() {
    Game* game = Game::Instance();
    if (!complete_ || !course_ || !game) return;
    bar->gameObject()->SetActive(RaceRuns(game->gameStatus));
    platform::GameObject* runner = game->players.empty() ? nullptr : game->players[0].get();
    if (!runner || course_->length() <= 0) return;
    progress = std::clamp(course_->DistanceAlong(runner->transform()->position()) / course_->length(), 0.0f, 1.0f);
    fill->SetAnchorMax({progress, fill->anchorMax().y});
}

void ProgressBar::VisitFields(platform::FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("bar", bar);
    visitor.Field("fill", fill);
    visitor.Field("levelNumber", levelNumber);
    visitor.Field("nextLevelNumber", nextLevelNumber);
    visitor.Field("progress", progress);
}

}  // namespace game
