/*
 * Supplies the class registration that the header's DECLARE_CLASS needs, in one source file.
 */
#include "SettingsTestEngine.h"

IMPLEMENT_CLASS(UCountingGameUserSettings);
