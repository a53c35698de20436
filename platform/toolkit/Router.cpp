// SPDX-License-Identifier: MIT
#include "host/toolkit/CKQRouter.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace {
constexpr uint32_t kAlive = 0x4B51524Fu;
constexpr uint32_t kGone = 0xDEADDEADu;
} // namespace

CKQObject::CKQObject() : signature(kAlive) {}
CKQObject::~CKQObject() { signature = kGone; }
int CKQObject::IsValid() const { return signature == kAlive ? 1 : 0; }

// One router's half of its subscriptions. Each link is held twice: the subject lists the observer
// in observers, and the observer lists the subject in subjects. Adding, removing and destroying
// update both halves, so either router may go first without leaving a pointer to it in the other.
struct KqRouterLinks {
    struct Subscription {
        CKQRouter* observer;
        uint32_t mask;
        int32_t selector;
    };
    std::vector<Subscription> observers;
    // The routers this one observes, so that it can leave them when it goes.
    std::vector<CKQRouter*> subjects;
    // Cleared when the router is destroyed, so a notification in progress can tell.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    static KqRouterLinks* Of(CKQRouter* router) {
        // Made on first use, so a router that never took part keeps null links; null also comes
        // back when the allocation fails.
        if (!router->links)
            router->links = new (std::nothrow) KqRouterLinks;
        return router->links;
    }
    void DropSubject(CKQRouter* subject) {
        subjects.erase(std::remove(subjects.begin(), subjects.end(), subject), subjects.end());
    }
    bool Observes(const CKQRouter* observer) const {
        for (const Subscription& s : observers)
            if (s.observer == observer)
                return true;
        return false;
    }
};

CKQRouter::CKQRouter() : links(nullptr) {}

CKQRouter::~CKQRouter() {
    if (!links)
        return;
    *links->alive = false;
    // A router observing itself is among its own subjects, so this also takes it out of the
    // observers walked below.
    for (CKQRouter* subject : links->subjects) {
        KqRouterLinks* theirs = subject->links;
        if (!theirs)
            continue;
        auto& obs = theirs->observers;
        obs.erase(std::remove_if(obs.begin(), obs.end(),
                                 [this](const KqRouterLinks::Subscription& s) {
                                     return s.observer == this;
                                 }),
                  obs.end());
    }
    for (const KqRouterLinks::Subscription& s : links->observers)
        if (s.observer->links)
            s.observer->links->DropSubject(this);
    delete links;
    links = nullptr;
}

int CKQRouter::AddObserver(CKQRouter* observer, uint32_t classMask, int32_t selector) {
    if (!observer)
        return 0;
    // Both halves must exist before either list changes; otherwise a failed allocation could leave
    // a one-sided link.
    KqRouterLinks* mine = KqRouterLinks::Of(this);
    KqRouterLinks* theirs = KqRouterLinks::Of(observer);
    if (!mine || !theirs)
        return 0;
    // Subscribing again replaces the filter: mask 1 then mask 2 leaves one entry with mask 2, so
    // an event reaches an observer once at most.
    for (KqRouterLinks::Subscription& s : mine->observers) {
        if (s.observer == observer) {
            s.mask = classMask;
            s.selector = selector;
            return 1;
        }
    }
    mine->observers.push_back({observer, classMask, selector});
    theirs->subjects.push_back(this);
    return 1;
}

int CKQRouter::RemoveObserver(CKQRouter* observer) {
    if (!links || !observer)
        return 0;
    auto& obs = links->observers;
    auto it = std::find_if(obs.begin(), obs.end(), [observer](const KqRouterLinks::Subscription& s) {
        return s.observer == observer;
    });
    if (it == obs.end())
        return 0;
    obs.erase(it);
    if (observer->links)
        observer->links->DropSubject(this);
    return 1;
}

int32_t CKQRouter::GetObserverCount() const {
    return links ? static_cast<int32_t>(links->observers.size()) : 0;
}

int CKQRouter::NotifyObservers(CKQEvent& event) {
    if (!links || links->observers.empty())
        return 0;
    // Handlers may subscribe, leave or destroy routers; walk a snapshot and check each entry
    // is still current before calling it.
    std::vector<KqRouterLinks::Subscription> snapshot = links->observers;
    // This shared copy keeps the flag readable after a handler destroys the router and its links.
    std::shared_ptr<bool> alive = links->alive;
    int handled = 0;
    for (const KqRouterLinks::Subscription& s : snapshot) {
        // One common bit is enough: mask 6 accepts class word 4, mask 3 does not.
        if (!(s.mask & event.classWord))
            continue;
        // A selector of -1 accepts any type word.
        if (s.selector != -1 && static_cast<uint32_t>(s.selector) != event.typeWord)
            continue;
        // Must precede the use of links below, which is gone once the router is destroyed.
        if (!*alive)
            break;
        // Membership is tested first because a destroyed observer has already left the list, so
        // its pointer is not followed. Filters come from the snapshot, so a changed mask or a new
        // observer counts from the next notification.
        if (!links->Observes(s.observer) || !s.observer->IsValid())
            continue;
        if (s.observer->HandleEvent(event))
            ++handled;
    }
    return handled;
}

int CKQRouter::HandleEvent(CKQEvent&) { return 0; }
