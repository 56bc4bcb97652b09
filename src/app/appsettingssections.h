#pragma once

class SettingsRegistry;

// The sections of the settings page, each registered by the feature that owns it.
const SettingsRegistry &appSettingsSections();
