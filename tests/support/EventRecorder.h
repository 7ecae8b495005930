// A frame object that writes every lifecycle event it receives as "<name>.<event>" into a
// shared log, and can be told to raise an err::Error in one of them.
#pragma once

#include <string>
#include <vector>

#include "Common/Error.h"
#include "client/Framework/Framework.h"

namespace test {

class EventRecorder : public frame::IFrameObject {
public:
    using Log = std::vector<std::string>;
    EventRecorder(std::string name, Log& log) : name_(std::move(name)), log_(log) {}

    std::string failIn;  // the event to raise an err::Error in
    void OnCreate() override { Note("OnCreate"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnDeviceCreate() override { Note("OnDeviceCreate"); }
    void OnDeviceDestroy() override { Note("OnDeviceDestroy"); }
    void OnDeviceRestore() override { Note("OnDeviceRestore"); }
    void OnDeviceInvalidate() override { Note("OnDeviceInvalidate"); }
    void OnRestore() override { Note("OnRestore"); }
    void OnMinimize() override { Note("OnMinimize"); }
    void OnActivate() override { Note("OnActivate"); }
    void OnDeactivate() override { Note("OnDeactivate"); }
    void OnResume() override { Note("OnResume"); }
    void OnPause() override { Note("OnPause"); }

private:
    void Note(const char* event) {
        log_.push_back(name_ + "." + event);
        if (failIn == event) RAISE(err::Error, "failure in " + failIn);
    }
    std::string name_;
    Log& log_;
};

}  // namespace test
