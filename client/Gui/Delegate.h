// A bound callback: an object and one of its member functions. Empty until bound; firing an
// empty delegate does nothing. Each event has at most one target, and by convention the first
// argument is the sender.
//
//   Delegate<void(gui::Button*)> OnClick;
//   button->OnClick.Bind(this, &LoginWindow::OnLoginClick);
//   OnClick(this);
#pragma once

#include <functional>
#include <utility>

template <typename Signature>
class Delegate;

template <typename... Args>
class Delegate<void(Args...)> {
public:
    Delegate() = default;
    template <typename T>
    Delegate(T* object, void (T::*method)(Args...)) {
        Bind(object, method);
    }

    template <typename T>
    void Bind(T* object, void (T::*method)(Args...)) {
        if (!object || !method) {
            Clear();
            return;
        }
        object_ = object;
        call_ = [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); };
    }
    // A callable without an object (free functions, tests).
    void Bind(std::function<void(Args...)> function) {
        object_ = nullptr;
        call_ = std::move(function);
    }
    void Clear() {
        object_ = nullptr;
        call_ = nullptr;
    }
    bool IsEmpty() const { return !call_; }
    const void* GetObject() const { return object_; }

    void operator()(Args... args) const {
        if (call_) call_(std::forward<Args>(args)...);
    }

private:
    const void* object_ = nullptr;
    std::function<void(Args...)> call_;
};
