#pragma once

#include "ArgumentList.h"

#include <QList>
#include <QString>

// The settings the encoders refuse or silently change, asked of the rule table the window
// uses, for the command line's check before anything starts.
namespace Refusals {

struct Finding
{
    bool refused = false; // true: every run would fail; false: the encoder changes the value
    QString words;        // for the user, with the fix
};
using Findings = QList<Finding>;

Findings check(const ControlValues &values);

} // namespace Refusals
