/*
 * Keeps gold and level numbers in memory in front of the save store. The getters share one helper
 * that asks the store only while the cached value is still unread, the setters share another that
 * changes cache and store together, and member pointers tell the helpers which SaveManager method
 * to use.
 */
#include "core/DataManager.h"

#include "core/SaveManager.h"
#include "effects/Vibrator.h"
#include "platform/scene/ComponentRegistry.h"

PLATFORM_REGISTER_COMPONENT(game::DataManager)

namespace game {

namespace {

using StoreRead = int32_t (SaveManager::*)() const;
using StoreWrite = void (SaveManager::*)(int32_t);

int32_t ReadThrough(int32_t& cached, StoreRead read) {
    if (cached != DataManager::NotRead) return cached;
    // With no store registered the cache stays NotRead, so the caller gets -1 and the next read
    // tries again.
    if (SaveManager* store = SaveManager::Instance()) cached = (store->*read)();
    return cached;
}

void WriteThrough(int32_t& cached, int32_t value, StoreWrite write) {
    cached = value;
    if (SaveManager* store = SaveManager::Instance()) (store->*write)(cached);
}

}  // namespace

int32_t DataManager::Gold() { return ReadThrough(gold, &SaveManager::GetGold); }
void DataManager::SetGold(int32_t value) { WriteThrough(gold, value, &SaveManager::WriteGold); }

int32_t DataManager::LevelId() { return ReadThrough(levelId, &SaveManager::GetLevelId); }
void DataManager::SetLevelId(int32_t value) { WriteThrough(levelId, value, &SaveManager::WriteLevelId); }

int32_t DataManager::LastLevelId() { return ReadThrough(lastLevelId, &SaveManager::GetLastLevelId); }
void DataManager::SetLastLevelId(int32_t value) {
    WriteThrough(lastLevelId, value, &SaveManager::WriteLastLevelId);
}

void DataManager::reset() {
    // Acts on the registered instance, which need not be this one.
    if (DataManager* registered = Instance()) registered->mult = 0;
}

void DataManager::SetVibrator(float Intensity) { Vibrator::SetVibrator(Intensity); }

void DataManager::VisitFields(platform::FieldVisitor& v) {
    SceneSingleton::VisitFields(v);
    v.Field("mult", mult);
}

}  // namespace game
