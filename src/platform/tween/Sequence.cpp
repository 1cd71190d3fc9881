#include "platform/app/Log.h"
#include "platform/tween/Tween.h"

#include <algorithm>

namespace platform {

Sequence& Sequence::Append(std::shared_ptr<Tween> tween) {
    if (CanAdd(tween)) Place(duration_, std::move(tween));
    return *this;
}

Sequence& Sequence::Join(std::shared_ptr<Tween> tween) {
    if (CanAdd(tween)) Place(lastStart_, std::move(tween));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (!CanChange()) return *this;
    lastStart_ = duration_;
    duration_ += std::max(seconds, 0.0f);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (!CanChange()) return *this;
    lastStart_ = duration_;
    entries_.push_back({duration_, duration_, nullptr, std::move(callback)});
    return *this;
}

bool Sequence::CanChange() const {
    if (!ticked_ && !started_) return true;
    Log::Warning("Sequence: a sequence cannot change once it has started");
    return false;
}

bool Sequence::CanAdd(const std::shared_ptr<Tween>& tween) const {
    if (!CanChange()) return false;
    const char* refusal = nullptr;
    if (!tween)
        refusal = "Sequence: cannot add a missing tween";
    else if (tween->nested_)
        refusal = "Sequence: the tween is in a sequence already";
    else if (tween->ticked_ || tween->started_)
        refusal = "Sequence: the tween has started on its own already";
    else if (tween.get() == this || ContainedIn(*tween))
        refusal = "Sequence: a sequence cannot contain itself";
    if (refusal) Log::Warning(refusal);
    return !refusal;
}

bool Sequence::ContainedIn(const Tween& tween) const {
    auto* sequence = dynamic_cast<const Sequence*>(&tween);
    if (!sequence) return false;
    return std::any_of(sequence->entries_.begin(), sequence->entries_.end(), [this](const Entry& entry) {
        return entry.tween && (entry.tween.get() == this || ContainedIn(*entry.tween));
    });
}

void Sequence::Place(float start, std::shared_ptr<Tween> tween) {
    if (tween->loops_ < 0) {
        Log::Warning("Sequence: an endless tween plays once inside a sequence");
        tween->loops_ = 1;
    }
    tween->nested_ = true;
    float end = start + tween->Span();
    entries_.push_back({start, end, std::move(tween), nullptr});
    lastStart_ = start;
    duration_ = std::max(duration_, end);
}

bool Sequence::PlayLoop(float time) {
    // Entries are visited in the order they were added; a callback may end the sequence on the way.
    for (size_t i = 0; i < entries_.size() && IsActive(); ++i) {
        Entry& entry = entries_[i];
        if (time < entry.start) continue;
        if (!entry.tween) {
            if (entry.fired) continue;
            entry.fired = true;
            if (entry.callback) Call(std::function<void()>(entry.callback));
            continue;
        }
        Tween& tween = *entry.tween;
        float local = time - entry.start;
        tween.Advance(local - entry.played);
        entry.played = local;
        // Rounding in the steps must not leave a tween short of its end once the timeline is past it.
        if (time >= entry.end) tween.Complete();
        // A tween that loses its target takes the whole sequence with it: the rest animates the same thing.
        if (tween.state_ == State::TargetLost) return false;
    }
    return true;
}

void Sequence::Restart() {
    // Backwards, so that the earliest tween on each value shows its start last.
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        entry->played = 0;
        entry->fired = false;
        if (entry->tween) entry->tween->Rewind();
    }
}

void Sequence::OnKilled() {
    for (Entry& entry : entries_)
        if (entry.tween) entry.tween->Kill();
}

void Sequence::ReleaseCallbacks() {
    Tween::ReleaseCallbacks();
    for (Entry& entry : entries_) {
        entry.callback = nullptr;
        if (entry.tween) entry.tween->ReleaseCallbacks();
    }
}

}  // namespace platform
