// The resource manager: states and the two sets, trimming, the resource document, events and
// lookups, with resources of a test kind that counts what it is asked to do.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Common/Config/QenReader.h"
#include "client/ResMngr/ResMngr.h"
#include "tests/support/ErrorText.h"

namespace {

// Null except while a test points it at its own local vector; Note ignores lines while it is null.
std::vector<std::string>* g_journal = nullptr;
// Prepare runs on worker threads and calls Note, so every journal write takes this lock.
std::mutex g_journalMutex;  // preparations write from other threads

void Note(const std::string& line) {
    std::lock_guard lock(g_journalMutex);
    if (g_journal) g_journal->push_back(line);
}

// A resource that notes its loads, unloads and events, and can be told to fail.
class Probe : public res::IResource {
public:
    explicit Probe(const std::string& name, std::string parameter = {})
        : IResource(name), parameter(std::move(parameter)) {}
    ~Probe() override { Note("delete " + GetName()); }
    std::string parameter;
    // Count how often the manager called OnLoad and OnUnload. The fail flags make the next call of
    // the matching hook raise.
    int loads = 0, unloads = 0;
    bool failLoad = false, failUnload = false, failEvent = false;
    // WantsPreparing returns this for every event type; preparedOn records the thread that ran
    // Prepare, so the test can tell whether the preparations were spread across threads.
    bool prepares = false;
    std::thread::id preparedOn;

protected:
    void OnLoad() override {
        ++loads;
        if (failLoad) RAISE(err::Error, "nie da się");
    }
    void OnUnload() override {
        ++unloads;
        // Throws a plain int rather than an err::Error, so the test shows that Unload swallows
        // exceptions of any type.
        if (failUnload) throw 7;
    }
    void OnEvent(std::uint32_t type, std::uint32_t) override {
        Note(GetName() + " " + std::to_string(type));
        if (failEvent) RAISE(err::Error, "zdarzenie");
    }
    bool WantsPreparing(std::uint32_t) const override { return prepares; }
    // noexcept: a preparation can only note what it did. The 20 ms sleep keeps each worker busy
    // long enough for the other preparations to start elsewhere.
    void Prepare(std::uint32_t type) noexcept override {
        preparedOn = std::this_thread::get_id();
        // Long enough for the other threads to take their share.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Note("prepare " + GetName() + " " + std::to_string(type));
    }
    void DropPrepared() noexcept override { Note("drop " + GetName()); }
};

// "probe <name> [LOAD|LOCK] <parameter>;"
res::IResource* MakeProbe(const std::string& name, qen::Reader& reader) {
    // Reads exactly one element as the parameter. Raising through the reader gives the error the
    // reader's position. The semicolon is then required, so a missing one fails the same way.
    std::string parameter;
    reader.ReadElement(parameter);
    if (parameter == "zly") reader.RaiseError("Błędny parametr: " + parameter);
    reader.Expect(qen::Reader::kSemicolon);
    return new Probe(name, parameter);
}

class ResourceManager : public ::testing::Test {
protected:
    // Each test starts with a fresh manager whose clock reads the fixture's now and which knows
    // the probe type. DocumentErrors calls SetUp again to reset between its cases.
    void SetUp() override {
        res::DestroyManager();
        manager().SetClock([this] { return now; });
        manager().RegisterType("probe", MakeProbe);
    }
    // Destroys the manager before clearing the journal pointer. Tests that set g_journal destroy
    // the manager themselves before returning, because their journal is a local, and each probe's
    // destructor notes into it.
    void TearDown() override {
        res::DestroyManager();
        g_journal = nullptr;
    }
    res::Manager& manager() { return res::GetManager(); }
    Probe* Get(const std::string& name) {
        return static_cast<Probe*>(manager().MustGetResource(name));
    }
    // All the timing tests count from 1000. Changing now moves the time the manager sees at once.
    float now = 1000;
};

TEST_F(ResourceManager, StatesFollowLoadLockUnloadAndTheSetsFollowTheStates) {
    manager().LoadFromString("probe a x; probe b LOAD x; probe c LOCK x;");
    Probe* a = Get("a");
    Probe* b = Get("b");
    Probe* c = Get("c");
    EXPECT_EQ(a->GetState(), res::IResource::Unloaded);
    EXPECT_EQ(b->GetState(), res::IResource::Loaded);
    EXPECT_EQ(c->GetState(), res::IResource::Locked);
    res::Stats stats = manager().GetStats();
    EXPECT_EQ(stats.resourceCount, 3u);
    EXPECT_EQ(stats.loadedCount, 1u);
    EXPECT_EQ(stats.lockedCount, 1u);
    EXPECT_EQ(stats.textureMemoryMB, 0xFFFFFFFFu) << "no device";

    // Load on Locked only refreshes the time; Lock on Loaded moves it without loading again.
    now = 1005;
    // At 1005, c is already Locked. Load leaves its state alone, and GetLastUsed reports the new
    // time.
    c->Load();
    EXPECT_EQ(c->GetState(), res::IResource::Locked);
    EXPECT_EQ(c->GetLastUsed(), 1005);
    b->Lock();
    EXPECT_EQ(b->loads, 1);
    EXPECT_EQ(b->GetState(), res::IResource::Locked);
    stats = manager().GetStats();
    EXPECT_EQ(stats.loadedCount, 0u);
    EXPECT_EQ(stats.lockedCount, 2u);

    // Unload leaves Locked and Unloaded alone and drops OnUnload's errors.
    b->Unload();
    EXPECT_EQ(b->GetState(), res::IResource::Locked);
    a->Load();
    a->failUnload = true;
    // OnUnload throws, yet a still moves to Unloaded and its unload is counted.
    a->Unload();
    EXPECT_EQ(a->GetState(), res::IResource::Unloaded);
    EXPECT_EQ(a->unloads, 1);
    EXPECT_EQ(manager().GetStats().loadedCount, 0u);
}

TEST_F(ResourceManager, FailedLoadStaysUnloadedWithContext) {
    manager().LoadFromString("probe a x;");
    Probe* a = Get("a");
    a->failLoad = true;
    for (bool lock : {false, true}) {
        try {
            // Both paths must raise with the caller's context and leave the resource Unloaded.
            lock ? a->Lock() : a->Load();
            FAIL();
        } catch (const err::Error& e) {
            EXPECT_EQ(test::RenderWithoutLines(e),
                      std::string("[ResMngr,#] void __thiscall res::IResource::") +
                          (lock ? "Lock" : "Load") + "(void)\n[resmngr_test,#] nie da się");
        }
        EXPECT_EQ(a->GetState(), res::IResource::Unloaded);
    }
}

TEST_F(ResourceManager, TrimmingUnloadsExpiredAndAggressivelyTheTenOldest) {
    // 25 candidates used between 100 and 4 s ago, one used just now, one expired long ago.
    std::string document = "probe recent LOAD x; probe expired LOAD x; probe locked LOCK x;";
    for (int i = 0; i < 25; ++i)
        document += "probe c" + std::to_string(i) + " x;";
    manager().LoadFromString(document);
    for (int i = 0; i < 25; ++i) {
        // c_i is used at 900 + 3.5·i, for ages from 100 s (c0) down to 16 s (c24). 'expired' was
        // used 121 s ago. Only 'expired' goes in the normal trim, so the expiry limit lies between
        // 100 and 121 s.
        now = 1000 - 100 + static_cast<float>(i) * 3.5f;  // c0 oldest ... c24 newest
        Get("c" + std::to_string(i))->Load();
    }
    now = 1000 - 121;
    Get("expired")->Load();
    Get("locked")->Lock();
    now = 1000;
    Get("recent")->Load();

    manager().Trim(false);
    EXPECT_EQ(Get("expired")->GetState(), res::IResource::Unloaded);
    EXPECT_EQ(Get("locked")->GetState(), res::IResource::Locked) << "locked ones are never trimmed";
    EXPECT_EQ(manager().GetStats().loadedCount, 26u) << "normal mode keeps what is not expired";

    // Aggressive mode unloads the ten oldest of the 26 loaded: c0 to c9, aged 100 s down to 68.5
    // s. 'recent' and c10 to c24 stay.
    manager().Trim(true);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(Get("c" + std::to_string(i))->GetState(),
                  i < 10 ? res::IResource::Unloaded : res::IResource::Loaded)
            << i;
    }
    EXPECT_EQ(Get("recent")->GetState(), res::IResource::Loaded) << "used in the last 3 s";
    EXPECT_EQ(Get("locked")->GetState(), res::IResource::Locked);
}

TEST_F(ResourceManager, OnFrameChecksEveryThreeSecondsAndTrimsEveryMinute) {
    // The clock started at 1000; 'old' was last used long before and is due for unloading.
    manager().LoadFromString("probe old x;");
    now = 800;
    Get("old")->Load();
    for (float t : {1003.0f, 1055.0f}) {  // no check yet; a check, but no trim within 60 s
        now = t;
        manager().OnFrame();
        EXPECT_EQ(Get("old")->GetState(), res::IResource::Loaded) << t;
    }
    // At 1061 the first trim runs; 'old' was used at 800, 261 s earlier, so it is unloaded.
    now = 1061;
    manager().OnFrame();
    EXPECT_EQ(Get("old")->GetState(), res::IResource::Unloaded);
    now = 900;
    Get("old")->Load();
    now = 1100;  // expired again, but the last trim was 39 s ago
    manager().OnFrame();
    EXPECT_EQ(Get("old")->GetState(), res::IResource::Loaded);
    // At 1122 the previous trim, at 1061, is 61 s back, so a trim runs, and 'old', used at 900, is
    // unloaded.
    now = 1122;
    manager().OnFrame();
    EXPECT_EQ(Get("old")->GetState(), res::IResource::Unloaded);
}

TEST_F(ResourceManager, DocumentRules) {
    manager().LoadFromString(
        "probe semi; LOAD;\n"  // a name followed by ';' has no mode: LOAD is the parameter
        "probe lower load;\n"  // lower case is not a mode word
        "probe quoted \"a b\";\n"
        "{/ comment /} probe last LOCK z;\n");
    EXPECT_EQ(Get("semi")->GetState(), res::IResource::Unloaded);
    EXPECT_EQ(Get("semi")->parameter, "LOAD");
    EXPECT_EQ(Get("lower")->parameter, "load");
    EXPECT_EQ(Get("lower")->GetState(), res::IResource::Unloaded);
    EXPECT_EQ(Get("quoted")->parameter, "a b");
    EXPECT_EQ(Get("last")->GetState(), res::IResource::Locked);
}

TEST_F(ResourceManager, DocumentErrors) {
    struct Case {
        std::string document;
        std::string error;  // rendered, newest first, line numbers as '#'
    };
    const std::vector<Case> cases = {
        {"probe a x; probe a y;",
         "[ResMngr,#] Nie można dodać zasobu o nazwie \"a\" - najprawdopodobniej zasób o tej "
         "nazwie już istnieje."},
        {"texture t x;",
         "[ResMngr,#] res::Manager::Create: Nie można dodać zasobu typu texture - nieznany typ"},
        {"probe a x;\n  probe b zly;",
         "[ResMngr,#] Błąd QEN2\n(QEN2,3) char 25 row 2 col 15: Błędny parametr: zly"},
        {"probe a x",
         "[ResMngr,#] Błąd QEN2\n(QEN2,3) char 9 row 1 col 10: Oczekiwany separator "
         "srednik ';'."},
    };
    // SetUp replaces the manager for every case, so a resource left by one document cannot collide
    // with the next.
    for (const Case& c : cases) {
        SetUp();
        try {
            manager().LoadFromString(c.document);
            ADD_FAILURE() << c.document;
        } catch (const err::Error& e) {
            EXPECT_EQ(test::RenderWithoutLines(e), c.error) << c.document;
        }
    }
    // The duplicate kept the first; entries before an error stay.
    SetUp();
    EXPECT_THROW(manager().LoadFromString("probe a x; probe a y;"), err::Error);
    EXPECT_EQ(Get("a")->parameter, "x");
    EXPECT_EQ(manager().GetStats().resourceCount, 1u);
}

TEST_F(ResourceManager, MissingFileNamesTheFile) {
    try {
        manager().LoadFromFile("nie-ma.qen");
        FAIL();
    } catch (const err::Error& e) {
        std::string text = test::RenderWithoutLines(e);
        EXPECT_EQ(text.substr(0, text.find('\n')),
                  "[ResMngr,#] Nie można wczytać zasobów z pliku: nie-ma.qen");
        // The system's error comes first in the list of messages, under the manager's message
        // naming the file.
        EXPECT_EQ(e.GetMessages().front().substr(0, 13), "(Win32API,2) ");
    }
}

TEST_F(ResourceManager, EventsGoInNameOrderAndStopAtAnError) {
    std::vector<std::string> journal;
    g_journal = &journal;
    // The document order is b, c, a; the events below go a, b, c.
    manager().LoadFromString("probe b x; probe c x; probe a x;");
    manager().Event(res::EVENT_DEVICE_RESTORE);
    EXPECT_EQ(journal, (std::vector<std::string>{"a 1011", "b 1011", "c 1011"}));
    journal.clear();
    Get("b")->failEvent = true;
    try {
        manager().Event(res::EVENT_DEVICE_INVALIDATE);
        FAIL();
    } catch (const err::Error& e) {
        EXPECT_EQ(test::RenderWithoutLines(e),
                  "[ResMngr,#] res::Manager::Event: Type = 1012\n[resmngr_test,#] zdarzenie");
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"a 1012", "b 1012"}));
    journal.clear();
    Get("b")->failEvent = false;
    // Destroyed while the local journal still exists. The deletions go in reverse name order: c,
    // b, a.
    res::DestroyManager();
    EXPECT_EQ(journal, (std::vector<std::string>{"delete c", "delete b", "delete a"}));
}

// Resources that want to prepare for an event do so before any of them gets it, several at
// once on other threads, and drop what they prepared once the event has been sent, also when it
// failed part way.
TEST_F(ResourceManager, PreparationsRunBeforeTheEventAndAreDroppedAfterIt) {
    std::vector<std::string> journal;
    g_journal = &journal;
    manager().LoadFromString("probe a x; probe b x; probe c x; probe d x; probe e x;");
    for (const char* name : {"a", "b", "d", "e"})
        Get(name)->prepares = true;
    Get("b")->failEvent = true;
    EXPECT_THROW(manager().Event(res::EVENT_DEVICE_CREATE), err::Error);
    // 4 prepares, in any order because they run concurrently, then the events up to b's failure (c
    // and the rest never get it), then one drop for each preparer. d and e are dropped even though
    // the event never reached them.
    ASSERT_EQ(journal.size(), 10u);
    const std::vector<std::string> prepares(journal.begin(), journal.begin() + 4);
    EXPECT_EQ(std::set<std::string>(prepares.begin(), prepares.end()),
              (std::set<std::string>{"prepare a 1001", "prepare b 1001", "prepare d 1001",
                                     "prepare e 1001"}));
    EXPECT_EQ(std::vector<std::string>(journal.begin() + 4, journal.begin() + 6),
              (std::vector<std::string>{"a 1001", "b 1001"}))
        << "the event stops at b's error";
    EXPECT_EQ(std::vector<std::string>(journal.begin() + 6, journal.end()),
              (std::vector<std::string>{"drop a", "drop b", "drop d", "drop e"}));
    std::set<std::thread::id> threads;
    for (const char* name : {"a", "b", "d", "e"})
        threads.insert(Get(name)->preparedOn);
    // On a single core the preparations may all share one thread, so the spread is only checked
    // when there is more than one core.
    if (std::thread::hardware_concurrency() > 1) {
        EXPECT_GT(threads.size(), 1u) << "every preparation ran on one thread";
    }
    journal.clear();
    Get("b")->failEvent = false;
    res::DestroyManager();
}

TEST_F(ResourceManager, LookupsNameWhatIsMissingOrOfAnotherKind) {
    manager().LoadFromString("probe a x;");
    try {
        manager().MustGetResource("b");
        FAIL();
    } catch (const err::Error& e) {
        EXPECT_EQ(test::RenderWithoutLines(e),
                  "[ResMngr,#] res::Manager::MustGetResource: Zasób o nazwie \"b\" nie istnieje.");
    }
    // Derives from Probe, so a plain Probe named "a" is not an Other, and the typed lookup must
    // refuse it.
    struct Other : Probe {
        using Probe::Probe;
    };
    EXPECT_EQ(manager().MustGetResourceEx<Probe>("a"), Get("a"));
    try {
        manager().MustGetResourceEx<Other>("a");
        FAIL();
    } catch (const err::Error& e) {
        // Positioned like every other error: the lookup in the manager's header and its line.
        std::string text = test::RenderWithoutLines(e);
        // The type names are spelled by the compiler, so only the start of the message and the
        // part with both names are checked.
        EXPECT_EQ(text.find("[ResMngr,#] res::Manager::MustGetResourceEx: Błędny typ zasobu. "
                            "Nazwa: a, oczekiwany: "),
                  0u)
            << e.GetMessage();
        EXPECT_NE(text.find("Other, aktualny: (anonymous namespace)::Probe"), std::string::npos)
            << text;
    }
    // Registering a type name a second time raises.
    EXPECT_THROW(manager().RegisterType("probe", MakeProbe), err::Error);
}

}  // namespace
