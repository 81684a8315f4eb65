#pragma once

#include <QtGlobal>

// A broken invariant says where it broke, then recovers with action (return, continue, a
// fallback value), in the spirit of Qt Creator's QTC_ASSERT: a silent early return hides the
// bug, and an abort takes the user's batch with it. For conditions that cannot happen when
// the code is right; an input that is merely bad gets its own message instead.
#define ZORVI_ASSERT(cond, action)                                                                 \
    if (Q_LIKELY(cond)) {                                                                          \
    } else {                                                                                       \
        qWarning("ZORVI_ASSERT: \"%s\" in %s:%d", #cond, __FILE__, __LINE__);                      \
        action;                                                                                    \
    }                                                                                              \
    do {                                                                                           \
    } while (false)
