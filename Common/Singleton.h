// One process-wide instance of T, made at first use and destroyed at process exit (or earlier
// by Destroy, after which the next Get makes a fresh one).
#pragma once

#include <memory>

namespace base {

template <typename T>
class Singleton {
public:
    static T& Get() {
        std::unique_ptr<T>& slot = Slot();
        if (!slot) slot.reset(new T);
        return *slot;
    }
    static bool Exists() { return Slot() != nullptr; }
    // The instance stays reachable through Get while its destructor runs (as at process exit),
    // so objects it deletes meanwhile still find it.
    static void Destroy() {
        if (T* instance = Slot().get()) {
            delete instance;
            Slot().release();
        }
    }

protected:
    Singleton() = default;

private:
    static std::unique_ptr<T>& Slot() {
        static std::unique_ptr<T> instance;
        return instance;
    }
};

}  // namespace base
