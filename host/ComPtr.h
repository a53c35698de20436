// SPDX-License-Identifier: MIT
// An intrusive smart pointer for counted interfaces: "obtain at the start, release at the
// end" written once. Where ownership moves, the call says so: attach and Adopt take over a
// reference someone already counted, detach hands ours on, put fills an out parameter.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "host/Unknown.h"

template <class T>
class ComPtr {
public:
    ComPtr() noexcept : ptr(nullptr) {}
    ComPtr(std::nullptr_t) noexcept : ptr(nullptr) {}
    // Shares the pointer: counts a reference of its own.
    explicit ComPtr(T* p) noexcept : ptr(p) {
        if (ptr)
            ptr->AddRef();
    }
    ComPtr(const ComPtr& other) noexcept : ComPtr(other.ptr) {}
    ComPtr(ComPtr&& other) noexcept : ptr(other.ptr) { other.ptr = nullptr; }
    // Only towards a base: ComPtr<IUnknown> from ComPtr<IPanelSite>, never the other way.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ComPtr(const ComPtr<U>& other) noexcept : ComPtr(static_cast<T*>(other.get())) {}
    ~ComPtr() { reset(); }

    ComPtr& operator=(const ComPtr& other) noexcept {
        ComPtr(other).swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept {
        ComPtr(std::move(other)).swap(*this);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }

    // Takes over a reference the caller already counted.
    static ComPtr Adopt(T* p) noexcept {
        ComPtr result;
        result.ptr = p;
        return result;
    }

    // Releases what it holds, then takes over the counted reference p.
    void attach(T* p) noexcept {
        T* old = ptr;
        ptr = p;
        if (old)
            old->Release();
    }
    // Hands the counted reference to the caller and forgets it.
    T* detach() noexcept {
        T* p = ptr;
        ptr = nullptr;
        return p;
    }
    void reset() noexcept { attach(nullptr); }

    // For out parameters: releases first, so a reused pointer never leaks its old reference.
    T** put() noexcept {
        reset();
        return &ptr;
    }
    // The same for QueryInterface's void** out parameter.
    void** putVoid() noexcept { return reinterpret_cast<void**>(put()); }

    T* get() const noexcept { return ptr; }
    T* operator->() const noexcept { return ptr; }
    T& operator*() const noexcept { return *ptr; }
    explicit operator bool() const noexcept { return ptr != nullptr; }

    void swap(ComPtr& other) noexcept { std::swap(ptr, other.ptr); }

    // Asks the held object for another interface; null when it has none.
    template <class U>
    ComPtr<U> Query() const noexcept {
        return ComPtr<U>::QueryFrom(ptr);
    }

    // Queries source for T; null (and source untouched) when source is null or lacks T.
    static ComPtr QueryFrom(IUnknown* source, HRESULT32* result = nullptr) noexcept {
        ComPtr answer;
        HRESULT32 hr = KQ_E_NOINTERFACE;
        if (source)
            hr = source->QueryInterface(T::iid, answer.putVoid());
        if (hr != KQ_OK)
            answer.detach();
        if (result)
            *result = hr;
        return answer;
    }

private:
    T* ptr;
};

template <class T, class U>
bool operator==(const ComPtr<T>& a, const ComPtr<U>& b) noexcept {
    return a.get() == b.get();
}
template <class T, class U>
bool operator!=(const ComPtr<T>& a, const ComPtr<U>& b) noexcept {
    return a.get() != b.get();
}
