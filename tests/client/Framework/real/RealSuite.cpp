// The X server of a suite, the logs and the back-buffer reading of the real-device tests.
#include "tests/client/Framework/real/RealSuite.h"

#include <algorithm>
#include <memory>

#include "tests/support/ChildProcess.h"
#include "tests/support/XInput.h"

namespace test {

namespace {

// Started by the first suite, stopped when the process ends.
XServer* SharedServer(std::string& whyNot) {
    // `failure` is static like `server`, so every later call hands the same reason to `whyNot`,
    // even though the start-up lambda ran only once.
    static std::string failure;
    // The initializer lambda runs on the first call only. Every failure path leaves the pointer
    // null, and later calls return null without trying again. The server is destroyed when static
    // objects are torn down at process exit.
    static std::unique_ptr<XServer> server = [] {
        // xdotool types, and SDL's input method decodes, non-ASCII characters only under UTF-8.
        UseUtf8Locale();
        // HasInputTools writes its own reason into `failure`.
        if (!HasInputTools(failure)) return std::unique_ptr<XServer>();
        if (!IsInstalled("xwininfo")) {
            failure = "xwininfo is not installed";
            return std::unique_ptr<XServer>();
        }
        // Start writes its reason into the same `failure`, so the skip message names whichever
        // step failed first.
        std::unique_ptr<XServer> started = XServer::Start({}, failure);
        if (!started) return started;
        HoldSdlVideoForTheProcess();
        // Letters the US keyboard of Xvfb has no key for.
        if (!MapKeysyms({"aogonek Aogonek", "eogonek Eogonek", "lstroke Lstroke", "oacute Oacute",
                         "zabovedot Zabovedot", "cacute Cacute", "EuroSign"})) {
            failure = "xmodmap could not map the Polish letters";
            // Destroying the already running server turns a key-map failure into a skip for every
            // suite, so no test runs with keys missing.
            started.reset();
        }
        return started;
    }();
    whyNot = failure;
    return server.get();
}

}  // namespace

template <bool kWindowManager>
void OnXServer<kWindowManager>::SetUpTestSuite() {
    // Runs once per suite. The window manager is started only when a server exists and the suite
    // asks for one. While `ready_` stays false, SetUp skips each test with `skipReason_`.
    XServer* server = SharedServer(skipReason_);
    ready_ = server != nullptr && (!kWindowManager || server->StartWindowManager(skipReason_));
}

template <bool kWindowManager>
void OnXServer<kWindowManager>::TearDownTestSuite() {
    std::string ignored;
    // This only looks up the existing server and never starts one. Only the window manager is
    // stopped here, because the server must last until the process ends.
    if (XServer* server = SharedServer(ignored); server && kWindowManager)
        server->StopWindowManager();
}

// The member definitions live in this file, so both fixture aliases need these explicit
// instantiations to link.
template class OnXServer<false>;
template class OnXServer<true>;

RealProgram::Step ChangeSettings(std::function<void(frame::DisplaySettings&)> change,
                                 frame::SettingsChangeState* result,
                                 frame::DisplaySettings* wanted) {
    // The step copies `change` and both pointers, so `result` and `wanted` must outlive the
    // program run. The first lambda requests the change, and the state must read PENDING right
    // after the request.
    return {[=] {
                frame::DisplaySettings settings = frame::GetSettings();
                change(settings);
                if (wanted) *wanted = settings;
                frame::RequestSettingsChange(settings);
                EXPECT_EQ(frame::GetSettingsChangeState(), frame::SETTINGS_PENDING);
            },
            [=] {
                *result = frame::GetSettingsChangeState();
                // Keeps the step waiting for as long as the change is pending.
                if (*result == frame::SETTINGS_PENDING) return false;
                // Resets the state, so the next ChangeSettings step starts from NONE before its
                // own request.
                frame::SetSettingsChangeState(frame::SETTINGS_NONE);
                return true;
            }};
}

// For "A.OnPause", the text after the first '.' is "OnPause". An entry without a '.' gives npos +
// 1, which wraps to 0, so the whole entry is compared. The log's order is kept, but an event
// listed twice in `events` copies its entry twice.
Log Only(const Log& log, const std::vector<std::string>& events) {
    Log kept;
    for (const std::string& entry : log)
        for (const std::string& event : events)
            if (entry.substr(entry.find('.') + 1) == event) kept.push_back(entry);
    return kept;
}

// Counts only entries equal to the whole of `entry`.
int Count(const Log& log, const std::string& entry) {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

// NearColour compares each channel against `tolerance`, so 0 means an exact match.
std::size_t Picture::CountOther(std::uint32_t argb, int tolerance) const {
    std::size_t other = 0;
    for (std::uint32_t pixel : pixels)
        if (!NearColour(pixel, argb, tolerance)) ++other;
    return other;
}

Picture ReadPicture() {
    Picture picture;
    platform::gpu::IDevice* device = frame::GetDevice();
    EXPECT_NE(device, nullptr);
    // With no device the test records a failure and gets a 0x0 picture with no pixels. Later size
    // checks then fail instead of `At` reading pixels that do not exist.
    if (device == nullptr) return picture;
    EXPECT_EQ(device->ReadBackBuffer(picture.pixels, picture.width, picture.height), D3D_OK);
    return picture;
}

void ClearFrame(std::uint32_t argb) {
    platform::gpu::IDevice* device = frame::GetDevice();
    // Does nothing without a device or while it is lost, so `everyFrame` hooks can call it on
    // every frame, including during resets.
    if (device == nullptr || frame::IsDeviceLost()) return;
    device->BeginScene();
    device->Clear(platform::gpu::D3DCLEAR_TARGET, argb, 1.0f, 0);
    device->EndScene();
}

}  // namespace test
