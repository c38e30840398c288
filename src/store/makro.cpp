/*
 * Tells whether one macro record keeps the format's limits on its action count, trigger command,
 * input and each action's command.
 */
#include "store/makro.h"

namespace korvo::store {

bool IsValidRecord(const Makro& macro) {
    if (!IsActionCount(macro.actionCount) || !IsTriggerCommand(macro.command) ||
        macro.input > kInputs)
        return false;
    // Only the used actions are checked, so slots past actionCount may hold anything.
    for (int k = 0; k < macro.actionCount; ++k)
        if (!IsRadioCommand(macro.actions[k].command)) return false;
    return true;
}

}  // namespace korvo::store
