/*
 * Passes the saver's settings to the registry store, in both directions.
 */
#include "MfcSaver.h"

#include "settings_store.h"

void CMfcSaver::WriteSettings() { WriteSettingsToRegistry(*this); }

void CMfcSaver::ReadSettings() { ReadSettingsFromRegistry(*this); }
