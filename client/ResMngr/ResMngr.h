// The resource manager: owns every named resource, creates them from the resource document,
// loads them on demand, passes device events on, and unloads what has not been used lately.
// It knows resources only through res::IResource and makes them through factories per kind.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "Common/Error.h"
#include "Common/Format.h"

namespace qen {
class Reader;
}

namespace res {

// Device event codes passed to Manager::Event.
inline constexpr std::uint32_t EVENT_DEVICE_CREATE = 1001;
inline constexpr std::uint32_t EVENT_DEVICE_DESTROY = 1002;
inline constexpr std::uint32_t EVENT_DEVICE_RESTORE = 1011;
inline constexpr std::uint32_t EVENT_DEVICE_INVALIDATE = 1012;

class IResource {
public:
    enum State { Unloaded = 0, Loaded = 1, Locked = 2 };

    explicit IResource(const std::string& name);
    virtual ~IResource() = default;
    IResource(const IResource&) = delete;
    IResource& operator=(const IResource&) = delete;

    // Loads on demand and marks the resource as just used. Call before every use.
    void Load();
    // Loads if needed and keeps the resource out of trimming (until the device goes away).
    void Lock();
    // Unloads a Loaded resource; errors of OnUnload are dropped. Others are left alone.
    void Unload();

    State GetState() const { return state_; }
    const std::string& GetName() const { return name_; }
    float GetLastUsed() const { return lastUsed_; }

    // The files the resource is read from, as they are opened (live reloading watches them).
    virtual void GetFiles(std::vector<std::string>& /*out*/) const {}
    // Reads the files again in place, so pointers to the resource stay valid. Raises when a
    // file is broken, and then keeps what it had.
    virtual void Reload() {}
    // Takes the parameters of `fresh`, a new resource of the same kind made from a changed
    // entry of the resource document, and reloads; false when this kind cannot. Raises as
    // Reload does, keeping what it had.
    virtual bool Replace(IResource& /*fresh*/) { return false; }

protected:
    virtual void OnLoad() = 0;
    virtual void OnUnload() = 0;
    // Device events (EVENT_DEVICE_*); `param` is always 0.
    virtual void OnEvent(std::uint32_t /*type*/, std::uint32_t /*param*/) {}
    // Work toward OnEvent(type) that only reads and decodes the resource's files into the
    // resource itself (decoding pictures is most of bringing a device up): before it sends the
    // event, the manager runs Prepare for every resource that wants it, several at once on
    // other threads, and DropPrepared once the event has been sent (or has failed). Prepare
    // must not throw; what it could not do, OnEvent does as it would without it.
    virtual bool WantsPreparing(std::uint32_t /*type*/) const { return false; }
    virtual void Prepare(std::uint32_t /*type*/) noexcept {}
    virtual void DropPrepared() noexcept {}
    // For resources that change their own state (a device destruction makes them Unloaded).
    void SetState(State state);

private:
    friend class Manager;
    State state_ = Unloaded;
    std::string name_;
    float lastUsed_;
};

// Reads the rest of an entry (the kind's parameters and the closing ';') and makes the resource.
using ResourceFactory = IResource* (*)(const std::string& name, qen::Reader& reader);

struct Stats {
    std::uint32_t memoryLoad = 0;       // percent of physical memory in use
    std::uint32_t textureMemoryMB = 0;  // 0xFFFFFFFF without a device
    std::uint32_t resourceCount = 0;
    std::uint32_t loadedCount = 0;
    std::uint32_t lockedCount = 0;
};

class Manager {
public:
    enum Mode { None, LoadMode, LockMode };

    Manager();
    ~Manager();  // deletes the resources in descending name order
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    void RegisterType(const std::string& kindName, ResourceFactory factory);
    IResource* Create(const std::string& kindName, const std::string& name, Mode mode,
                      qen::Reader& reader);
    void LoadFromFile(const std::string& fileName);
    // Parses a resource document held in memory (LoadFromFile reads the file and calls this).
    void LoadFromString(const std::string& document);

    IResource* MustGetResource(const std::string& name) const;
    // The resource, whose dynamic type must be exactly T (a derived type does not do).
    template <typename T>
    T* MustGetResourceEx(const std::string& name) const;

    // Once per frame: every 3 s checks memory; trims aggressively when memory is short, else
    // normally once a minute.
    void OnFrame();
    // Unloads Loaded resources unused for 120 s; aggressively also up to the 10 least recently
    // used of those unused for 3 s.
    void Trim(bool aggressive);
    // Passes a device event to every resource in name order.
    void Event(std::uint32_t type);
    Stats GetStats() const;
    void UpdateState(IResource* resource);
    // Every resource by name.
    const std::map<std::string, IResource*>& GetResources() const { return resources_; }
    // Every registered kind with its factory.
    const std::map<std::string, ResourceFactory>& GetTypes() const { return types_; }

    // The clock trimming measures against (the frame time by default); the check and trim
    // intervals start again from its present time.
    void SetClock(std::function<float()> clock);
    float Now() const;

private:
    // Prepare(type) for each of `work`, several at once.
    static void PrepareAtOnce(const std::vector<IResource*>& work, std::uint32_t type);
    // Raised from the lookup in this header, with the lookup's position.
    [[noreturn]] static void RaiseWrongType(const std::string& name, const std::type_info& expected,
                                            const std::type_info& actual, std::string_view file,
                                            int line);

    std::map<std::string, ResourceFactory> types_;
    std::map<std::string, IResource*> resources_;
    std::set<IResource*> loaded_;
    std::set<IResource*> locked_;
    std::function<float()> clock_;
    float lastCheck_;
    float lastTrim_;
};

// The process's manager, made at first use and destroyed at exit.
Manager& GetManager();
// Deletes the manager and its resources now; the next GetManager makes a fresh one. For tests
// and for tearing down before the device goes.
void DestroyManager();

template <typename T>
T* Manager::MustGetResourceEx(const std::string& name) const {
    IResource* resource = MustGetResource(name);
    if (typeid(*resource) != typeid(T)) RaiseWrongType(name, typeid(T), typeid(*resource), ERR_POS);
    return static_cast<T*>(resource);
}

}  // namespace res
