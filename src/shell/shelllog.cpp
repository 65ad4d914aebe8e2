/*
 * Defines the shell's log category; its debug lines stay off until a logging rule enables them.
 */
#include "shell/shelllog.h"

Q_LOGGING_CATEGORY(lcShell, "sigmora.shell", QtWarningMsg)
