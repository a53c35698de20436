// SPDX-License-Identifier: MIT
#include "refhost/HostObject.h"

namespace refhost {

// An offer with a null answer is passed over even when its id matches, so the caller gets
// KQ_E_NOINTERFACE unless a later offer fits.
HRESULT32 AnswerQuery(const KQIID& id, void** out, std::initializer_list<QueryOffer> offers) {
    if (!out)
        return KQ_E_FAIL;
    *out = nullptr;
    for (const QueryOffer& offer : offers) {
        if (offer.answer && IsEqualKQIID(*offer.iid, id)) {
            offer.answer->AddRef();
            *out = offer.answer;
            return KQ_OK;
        }
    }
    return KQ_E_NOINTERFACE;
}

} // namespace refhost
