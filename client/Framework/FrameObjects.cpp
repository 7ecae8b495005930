// Frame-object and input-object registries, the two kinds of broadcast, and the window steps
// built on them (minimize, restore, pause, resume, activation).
#include <exception>

#include "client/Framework/FrameworkState.h"

namespace frame {

namespace detail {

// One function-local static, created on first use, holds all framework state for the process.
State& GetState() {
    static State state;
    return state;
}

namespace {

// The flag an event sets (bring-up) or clears (tear-down); null for events without one.
bool* FlagOf(FrameObjectEntry& entry, Event event) {
    // Each pair of bring-up and tear-down events shares one flag, so the tear-down reaches only
    // objects that received the bring-up. Restore, minimize, activation, pause and resume and
    // timer events return null and are delivered every time.
    switch (event) {
        case Event::kCreate:
        case Event::kDestroy:
            return &entry.created;
        case Event::kDeviceCreate:
        case Event::kDeviceDestroy:
            return &entry.deviceCreated;
        case Event::kDeviceRestore:
        case Event::kDeviceInvalidate:
            return &entry.deviceRestored;
        default:
            return nullptr;
    }
}

// The timer id reaches only OnTimer; every other event ignores it.
void Deliver(IFrameObject& object, Event event, std::uint32_t timerId) {
    switch (event) {
        case Event::kCreate:
            object.OnCreate();
            break;
        case Event::kDestroy:
            object.OnDestroy();
            break;
        case Event::kDeviceCreate:
            object.OnDeviceCreate();
            break;
        case Event::kDeviceDestroy:
            object.OnDeviceDestroy();
            break;
        case Event::kDeviceRestore:
            object.OnDeviceRestore();
            break;
        case Event::kDeviceInvalidate:
            object.OnDeviceInvalidate();
            break;
        case Event::kRestore:
            object.OnRestore();
            break;
        case Event::kMinimize:
            object.OnMinimize();
            break;
        case Event::kActivate:
            object.OnActivate();
            break;
        case Event::kDeactivate:
            object.OnDeactivate();
            break;
        case Event::kResume:
            object.OnResume();
            break;
        case Event::kPause:
            object.OnPause();
            break;
        case Event::kTimer:
            object.OnTimer(timerId);
            break;
    }
}

// Only bring-up events need a context string, because tear-down errors are swallowed and never
// pushed.
const char* BringUpContext(Event event) {
    switch (event) {
        case Event::kCreate:
            return "Błąd w OnCreate";
        case Event::kDeviceCreate:
            return "Błąd w OnDeviceCreate";
        case Event::kDeviceRestore:
            return "Błąd w OnDeviceRestore";
        case Event::kRestore:
            return "Błąd w OnRestore";
        case Event::kActivate:
            return "Błąd w OnActivate";
        case Event::kResume:
            return "Błąd w OnResume";
        case Event::kTimer:
            return "Błąd w OnTimer";
        default:
            return "";
    }
}

}  // namespace

// An object whose flag is already set is skipped, so repeating kCreate reaches each object once.
// For example, if B fails in OnCreate after A succeeded, both A and B are marked created, the
// error gets "Błąd w OnCreate" pushed and propagates, and later objects get nothing.
void BringUp(Event event, std::uint32_t timerId) {
    // By index: an object may register another one from inside an event only to get the
    // registration error, but the vector must not be iterated across a reallocation.
    auto& entries = GetState().frameObjects;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        bool* flag = FlagOf(entries[i], event);
        if (flag) {
            if (*flag) continue;
            *flag = true;  // set first: a failing OnCreate still gets its OnDestroy
        }
        try {
            Deliver(*entries[i].object, event, timerId);
        } catch (err::Error& e) {
            e.Push(BringUpContext(event), ERR_POS);
            throw;
        }
    }
}

// Walks from the last registration to the first and clears each flag before delivering.
void TearDown(Event event) {
    auto& entries = GetState().frameObjects;
    // The post-decrement test visits indices 2, 1, 0 for three entries, and for an empty list it
    // stops at once without wrapping the unsigned index.
    for (std::size_t i = entries.size(); i-- > 0;) {
        bool* flag = FlagOf(entries[i], event);
        if (flag) {
            if (!*flag) continue;
            *flag = false;
        }
        try {
            Deliver(*entries[i].object, event, 0);
        } catch (...) {
            // Tear-down never fails: the next object must still be told.
        }
    }
}

void MinimizeStep() {
    GetState().minimized = true;
    TearDown(Event::kMinimize);
}

// The flag is cleared only after every OnRestore succeeds, so after a failure the window still
// counts as minimized and a later restore broadcasts again.
void RestoreStep() {
    State& s = GetState();
    if (!s.minimized) return;
    BringUp(Event::kRestore);
    s.minimized = false;
}

// Pauses nest. Two pauses followed by one resume leave the count at 1, so only the first pause
// broadcasts and only the last resume does.
void PauseStep() {
    State& s = GetState();
    if (s.pauseCount == 0) TearDown(Event::kPause);
    ++s.pauseCount;
}

void ResumeStep() {
    State& s = GetState();
    --s.pauseCount;
    if (s.pauseCount == 0) BringUp(Event::kResume);
}

// Activation is still counted while paused, only without the broadcast, so IsActive and IsKeyDown
// follow the window even during a pause.
void ActivationStep() {
    State& s = GetState();
    if (s.active) return;
    if (s.pauseCount == 0) BringUp(Event::kActivate);
    ++s.activeCount;
    s.active = true;
}

void DeactivationStep() {
    State& s = GetState();
    s.active = false;
    if (s.pauseCount == 0) TearDown(Event::kDeactivate);
    --s.activeCount;
}

// Must run inside a catch handler, because the bare rethrow needs an exception in flight. An
// err::Error is returned as a copy, a std::exception becomes an Error with a "(std-c++) " prefix,
// and anything else becomes a generic Error.
err::Error ConvertCurrentException() {
    try {
        throw;
    } catch (const err::Error& e) {
        return e;
    } catch (const std::exception& e) {
        return err::Error(std::string("(std-c++) ") + e.what(), ERR_POS);
    } catch (...) {
        return err::Error("Nieznany błąd (najprawdopodobniej błąd ochrony pamięci)", ERR_POS);
    }
}

}  // namespace detail

// Entries start with every flag false, so the next BringUp delivers every event to the new object.
void RegisterFrameObject(IFrameObject* object) {
    detail::State& s = detail::GetState();
    if (s.insideGo) {
        RAISE(err::Error,
              "RegisterFrameObject: Nie można zarejestrować obiektu IFrameObject we frameworku "
              "wewnątrz funkcji Go.");
    }
    s.frameObjects.push_back({object});
}

// Unlike frame objects, input objects are not refused inside Go.
void RegisterInputObject(IInputObject* object) {
    detail::GetState().inputObjects.push_back(object);
}

}  // namespace frame
