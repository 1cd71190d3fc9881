#pragma once
// The event bus: one part of the game raises an event by type and the listeners registered for that type
// are called at once, in the order they registered, each with the same argument array.

#include "core/CTEventType.h"
#include "core/SceneSingleton.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"

#include <any>
#include <concepts>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace game {

// An event's arguments: boxed values, possibly none.
using EventArgs = std::vector<std::any>;

class EventManager final : public SceneSingleton<EventManager> {
    PLATFORM_COMPONENT(EventManager)

public:
    // A listener: a method of a target object, or a free function, taking the event's arguments. Equal
    // CallBacks have the same target and method, so a newly bound one removes the registered one:
    //   bus.Off(CTEventType::START_GAME, EventManager::CallBack::Bind(this, &MainUI::OnStartGame));
    // A target that is a scene object or component is checked before each call: calling one that has been
    // destroyed throws platform::MissingReference instead of touching freed memory.
    class CallBack {
    public:
        template <class Target, class Owner>
            requires std::derived_from<Target, Owner>
        static CallBack Bind(Target* target, void (Owner::*method)(const EventArgs&)) {
            return CallBack(std::make_shared<const MethodBinding<Owner>>(target, method));
        }
        static CallBack Bind(void (*function)(const EventArgs&));

        void operator()(const EventArgs& args) const { binding_->Invoke(args); }
        friend bool operator==(const CallBack& a, const CallBack& b) {
            return a.binding_->Equals(*b.binding_);
        }

    private:
        struct Binding {
            virtual ~Binding() = default;
            virtual void Invoke(const EventArgs& args) const = 0;
            virtual bool Equals(const Binding& other) const = 0;
        };

        template <class Owner>
        struct MethodBinding final : Binding {
            using Method = void (Owner::*)(const EventArgs&);
            static constexpr bool isSceneObject = std::is_base_of_v<platform::Object, Owner>;

            MethodBinding(Owner* boundTarget, Method boundMethod) : target(boundTarget), method(boundMethod) {
                if constexpr (isSceneObject) handle = target ? target->handle() : platform::Handle{};
            }

            void Invoke(const EventArgs& args) const override {
                bool gone = !target;
                if constexpr (isSceneObject) gone = !platform::Object::Resolve(handle);
                if (gone) throw platform::MissingReference("an event listener's target has been destroyed");
                (target->*method)(args);
            }

            bool Equals(const Binding& other) const override {
                auto* same = dynamic_cast<const MethodBinding*>(&other);
                return same && same->target == target && same->method == method;
            }

            Owner* target;
            Method method;
            platform::Handle handle;  // scene objects only
        };

        struct FunctionBinding;

        explicit CallBack(std::shared_ptr<const Binding> binding) : binding_(std::move(binding)) {}

        std::shared_ptr<const Binding> binding_;
    };

    // Empty from construction, so the bus has no creation work beyond the base step. A type's listeners
    // are shared with a running emission, which keeps walking the list it started on even when a listener
    // removes the type's entry.
    using ListenerList = std::vector<CallBack>;
    std::map<CTEventType, std::shared_ptr<ListenerList>> dicHandler;

    // Appends the listener; registering it twice makes it run twice per emission.
    void On(CTEventType type, CallBack listher);
    // Removes the first listener equal to `listener`; the type's entry stays, even when it empties.
    void Off(CTEventType type, const CallBack& listener);
    // Removes the type's entry with all its listeners.
    void Off(CTEventType type);
    void ClearAll();
    // Calls the type's listeners in order. The list's length is read again before each call, so a listener
    // added meanwhile runs in this emission. Every listener that was registered when the emission started and
    // is still registered when its turn comes is called once: one removed meanwhile is not called, and the
    // others keep their turn. A listener's exception ends the emission and reaches the caller. A type without
    // an entry is logged.
    void Emit(CTEventType type, const EventArgs& args = {});

private:
    // An emission under way: the list it walks and the position of the next listener to call.
    struct Emission {
        const ListenerList* listeners;
        size_t next;
    };
    // Innermost last, as a listener may emit again; shared with the running emissions, as the lists are.
    std::shared_ptr<std::vector<Emission*>> emissions_ = std::make_shared<std::vector<Emission*>>();
};

}  // namespace game
