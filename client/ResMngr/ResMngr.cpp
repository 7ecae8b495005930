// The resource manager.
#include "client/ResMngr/ResMngr.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "Common/Config/QenReader.h"
#include "Common/Stream/Stream.h"
#include "client/Framework/Framework.h"
#include "platform/System.h"

namespace res {

namespace {

// Demangles a type name for error messages; the buffer __cxa_demangle allocates is released with
// std::free by the unique_ptr, and when demangling fails (nonzero status or null result) the raw
// name from type_info is returned instead.
std::string TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(type.name());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// IResource

IResource::IResource(const std::string& name) : name_(name), lastUsed_(GetManager().Now()) {}

// Every state change goes through here so that the manager's loaded_ and locked_ sets keep in step
// with state_; Trim and GetStats read only those sets.
void IResource::SetState(State state) {
    state_ = state;
    GetManager().UpdateState(this);
}

// Only an Unloaded resource runs OnLoad, so a Locked resource stays Locked. If OnLoad throws, the
// state stays Unloaded and lastUsed_ is not touched.
void IResource::Load() {
    try {
        if (state_ == Unloaded) {
            OnLoad();
            SetState(Loaded);
        }
        lastUsed_ = GetManager().Now();
    } catch (err::Error& e) {
        e.Push("void __thiscall res::IResource::Load(void)", ERR_POS);
        throw;
    }
}

// OnLoad runs before any state change, so a throw leaves the resource as it was. A Loaded resource
// becomes Locked without loading again, which moves it from loaded_ to locked_ and out of Trim's
// reach.
void IResource::Lock() {
    try {
        if (state_ == Unloaded) OnLoad();
        if (state_ != Locked) SetState(Locked);
        lastUsed_ = GetManager().Now();
    } catch (err::Error& e) {
        e.Push("void __thiscall res::IResource::Lock(void)", ERR_POS);
        throw;
    }
}

// Locked and Unloaded resources return here untouched, so trimming never releases a lock.
void IResource::Unload() {
    if (state_ != Loaded) return;
    try {
        OnUnload();
    } catch (...) {
        // The resource is gone either way; a failed release must not stop the trim.
    }
    SetState(Unloaded);
}

// ---------------------------------------------------------------------------------------------
// Manager

Manager::Manager() : lastCheck_(Now()), lastTrim_(Now()) {}

// Reverse iteration of the name-ordered map gives the descending name order the header states.
Manager::~Manager() {
    for (auto it = resources_.rbegin(); it != resources_.rend(); ++it)
        delete it->second;
}

float Manager::Now() const {
    return clock_ ? clock_() : frame::GetTime();
}

void Manager::SetClock(std::function<float()> clock) {
    clock_ = std::move(clock);
    // The new clock may count from another origin, so both intervals restart from its present time
    // rather than comparing times taken from two different clocks.
    lastCheck_ = lastTrim_ = Now();
}

void Manager::RegisterType(const std::string& kindName, ResourceFactory factory) {
    // A kind name can be registered once; the first factory stays and a second registration
    // raises.
    if (!types_.emplace(kindName, factory).second)
        RAISE(err::Error, "Nie można zarejestrować typu zasobów: " + kindName);
}

// The factory reads the rest of the entry. The unique_ptr owns the new resource until the map
// holds it, so a duplicate name deletes it before raising. A Load or Lock that throws afterwards
// leaves the resource registered and Unloaded.
IResource* Manager::Create(const std::string& kindName, const std::string& name, Mode mode,
                           qen::Reader& reader) {
    auto type = types_.find(kindName);
    if (type == types_.end()) {
        RAISE(err::Error,
              "res::Manager::Create: Nie można dodać zasobu typu " + kindName + " - nieznany typ");
    }
    std::unique_ptr<IResource> created(type->second(name, reader));
    if (!resources_.emplace(name, created.get()).second) {
        RAISE(err::Error, "Nie można dodać zasobu o nazwie \"" + name +
                              "\" - najprawdopodobniej zasób o tej nazwie już istnieje.");
    }
    IResource* resource = created.release();
    if (mode == LoadMode) resource->Load();
    if (mode == LockMode) resource->Lock();
    return resource;
}

// Each entry is kind, name, an optional LOAD or LOCK word, then what the kind's factory reads.
// Entries created before a failing entry stay in the manager, and qen parse errors are rethrown as
// err::QEN2.
void Manager::LoadFromString(const std::string& document) {
    try {
        qen::Reader reader(document);
        while (!reader.IsEnd()) {
            std::string kind, name;
            reader.ReadElement(kind);
            reader.ReadElement(name);
            Mode mode = None;
            // When the word after the name is neither LOAD nor LOCK, or none could be read, the
            // reader is rewound so the factory sees that word as its first parameter.
            if (reader.Separator() != 2) {
                qen::Reader::State saved = reader.GetState();
                std::string word;
                if (reader.TryReadElement(word) && word == "LOAD") {
                    mode = LoadMode;
                } else if (word == "LOCK") {
                    mode = LockMode;
                } else {
                    reader.SetState(saved);
                }
            }
            Create(kind, name, mode, reader);
        }
    } catch (const qen::Error& cause) {
        throw err::QEN2(cause, "Błąd QEN2", ERR_POS);
    }
}

void Manager::LoadFromFile(const std::string& fileName) {
    try {
        std::string document;
        LoadStringFromFile(fileName, document);
        LoadFromString(document);
    } catch (err::Error& e) {
        e.Push("Nie można wczytać zasobów z pliku: " + fileName, ERR_POS);
        throw;
    }
}

IResource* Manager::MustGetResource(const std::string& name) const {
    auto it = resources_.find(name);
    if (it == resources_.end()) {
        RAISE(err::Error,
              "res::Manager::MustGetResource: Zasób o nazwie \"" + name + "\" nie istnieje.");
    }
    return it->second;
}

void Manager::RaiseWrongType(const std::string& name, const std::type_info& expected,
                             const std::type_info& actual, std::string_view file, int line) {
    throw err::Error((Format("res::Manager::MustGetResourceEx: Błędny typ zasobu. Nazwa: #, "
                             "oczekiwany: #, aktualny: #") %
                      name % TypeName(expected) % TypeName(actual))
                         .str(),
                     file, line);
}

// Example: with lastCheck_ at 10 and now at 12 the call returns at once; at 13.5 it checks.
// Without a device textureMemoryMB is 0xFFFFFFFF, so only the memory load can force an aggressive
// trim. When Trim throws, lastCheck_ is not updated.
void Manager::OnFrame() {
    try {
        float now = Now();
        if (!(now > lastCheck_ + 3.0f)) return;
        Stats stats = GetStats();
        if (stats.memoryLoad > 90 || stats.textureMemoryMB < 2) {
            Trim(true);
            lastTrim_ = now;
        } else if (now > lastTrim_ + 60.0f) {
            Trim(false);
            lastTrim_ = now;
        }
        lastCheck_ = now;
    } catch (err::Error& e) {
        e.Push("void __thiscall res::Manager::OnFrame(void)", ERR_POS);
        throw;
    }
}

// Example: now = 200 gives expiry 80 and recent 197; a resource last used at 50 unloads, one used
// at 150 is only an aggressive candidate, one used at 198 stays. The resources are gathered first
// because Unload changes loaded_ through UpdateState.
void Manager::Trim(bool aggressive) {
    float now = Now();
    float expiry = now - 120.0f;
    float recent = now - 3.0f;
    std::vector<IResource*> expired, candidates;
    for (IResource* resource : loaded_) {
        if (resource->lastUsed_ < expiry) {
            expired.push_back(resource);
        } else if (aggressive && resource->lastUsed_ < recent) {
            candidates.push_back(resource);
        }
    }
    for (IResource* resource : expired)
        resource->Unload();
    if (!aggressive) return;
    // Only the k least recently used candidates are sorted to the front and unloaded; the rest
    // keep their memory until a later trim.
    std::size_t k = std::min<std::size_t>(10, candidates.size());
    std::partial_sort(
        candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(k), candidates.end(),
        [](const IResource* a, const IResource* b) { return a->lastUsed_ < b->lastUsed_; });
    for (std::size_t i = 0; i < k; ++i)
        candidates[i]->Unload();
}

// On this thread and as many others as there are more cores.
void Manager::PrepareAtOnce(const std::vector<IResource*>& work, std::uint32_t type) {
    // The shared counter hands each index to exactly one worker, so every resource is prepared
    // once whichever thread takes it.
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i; (i = next++) < work.size();)
            work[i]->Prepare(type);
    };
    // hardware_concurrency can report 0, hence the floor of 1. Example: 8 cores and 3 resources
    // start 2 other threads; an empty list starts none, and the jthreads join when others is
    // destroyed, so every Prepare has finished before this returns.
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::jthread> others;
    for (std::size_t n = 1; n < std::min(cores, work.size()); ++n)
        others.emplace_back(worker);
    worker();
}  // the others join here

void Manager::Event(std::uint32_t type) {
    std::vector<IResource*> prepared;
    for (auto& [name, resource] : resources_)
        if (resource->WantsPreparing(type)) prepared.push_back(resource);
    PrepareAtOnce(prepared, type);
    // The guard's destructor calls DropPrepared on each prepared resource whether the event loop
    // finishes or throws.
    struct DropAtExit {
        std::vector<IResource*>& resources;
        ~DropAtExit() {
            for (IResource* r : resources)
                r->DropPrepared();
        }
    } drop{prepared};
    try {
        for (auto& [name, resource] : resources_)
            resource->OnEvent(type, 0);
    } catch (err::Error& e) {
        e.Push((Format("res::Manager::Event: Type = #") % type).str(), ERR_POS);
        throw;
    }
}

Stats Manager::GetStats() const {
    Stats stats;
    int load = platform::GetMemoryLoad();
    // A negative load from the platform is reported as 0; texture memory is converted from bytes
    // to megabytes by the shift.
    stats.memoryLoad = load < 0 ? 0 : static_cast<std::uint32_t>(load);
    platform::gpu::IDevice* device = frame::GetDevice();
    stats.textureMemoryMB = device ? device->GetAvailableTextureMem() >> 20 : 0xFFFFFFFFu;
    stats.resourceCount = static_cast<std::uint32_t>(resources_.size());
    stats.loadedCount = static_cast<std::uint32_t>(loaded_.size());
    stats.lockedCount = static_cast<std::uint32_t>(locked_.size());
    return stats;
}

// A resource sits in at most one set: loaded_ when Loaded, locked_ when Locked, neither when
// Unloaded.
void Manager::UpdateState(IResource* resource) {
    if (resource->state_ == IResource::Loaded) {
        loaded_.insert(resource);
    } else {
        loaded_.erase(resource);
    }
    if (resource->state_ == IResource::Locked) {
        locked_.insert(resource);
    } else {
        locked_.erase(resource);
    }
}

namespace {
std::unique_ptr<Manager>& ManagerSlot() {
    static std::unique_ptr<Manager> manager;
    return manager;
}
}  // namespace

Manager& GetManager() {
    std::unique_ptr<Manager>& slot = ManagerSlot();
    // The manager is made lazily, so a call after DestroyManager makes a fresh, empty one.
    if (!slot) slot = std::make_unique<Manager>();
    return *slot;
}

void DestroyManager() {
    ManagerSlot().reset();
}

}  // namespace res
