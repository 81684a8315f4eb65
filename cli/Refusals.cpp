#include "Refusals.h"

namespace Refusals {

Findings check(const ControlValues &values)
{
    // SEAM: the shared refusal rules (settings/RefusalRules) are not on this branch yet; until
    // they are, nothing is refused before the start and ffmpeg's own refusal decides.
    Q_UNUSED(values);
    return {};
}

} // namespace Refusals
