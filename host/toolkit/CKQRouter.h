// SPDX-License-Identifier: MIT
// Observer routing. A router subscribes observers to itself with a class mask and a type
// selector; NotifyObservers hands an event to every matching observer's HandleEvent.
#pragma once

#include <cstdint>

#include "host/toolkit/CKQEvent.h"
#include "host/toolkit/ToolkitApi.h"

class KQGU_API CKQObject {
public:
    CKQObject();
    virtual ~CKQObject();
    // 1 while the object is alive; the toolkit skips observers that answer 0.
    virtual int IsValid() const;

    CKQObject(const CKQObject&) = delete;
    CKQObject& operator=(const CKQObject&) = delete;

private:
    uint32_t signature;
};

struct KqRouterLinks;

class KQGU_API CKQRouter : public CKQObject {
public:
    CKQRouter();
    // Leaves every router it observes and drops its own observers.
    ~CKQRouter() override;
    // Passes the event to each observer whose mask shares a bit with the class word and
    // whose selector is -1 or the type word, in subscription order. Returns the number of
    // observers whose HandleEvent returned nonzero. Observers may leave, and the router may be
    // destroyed, while it notifies.
    virtual int NotifyObservers(CKQEvent& event);
    // What an observer does with an event; the default does nothing and returns 0.
    virtual int HandleEvent(CKQEvent& event);

    // Subscribes the observer; subscribing it again replaces its mask and selector. Returns 1,
    // or 0 for a null observer or when memory runs out.
    int AddObserver(CKQRouter* observer, uint32_t classMask, int32_t selector);
    // Returns 1 when the observer was subscribed.
    int RemoveObserver(CKQRouter* observer);
    int32_t GetObserverCount() const;

private:
    friend struct KqRouterLinks;
    KqRouterLinks* links;
};
