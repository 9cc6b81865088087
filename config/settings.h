// The settings file config.ini: current profile number, language and profile sections.
// Failed writes are logged (LogArea::Config) and returned.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "config/ini.h"
#include "config/profile.h"
#include "core/result.h"

namespace zrv {

// Reads every field of the record from "Config"+n, or from the factory section
// ("CfgReset"+n, "CfgReset_EN5" for n 5 when storedLanguage, VER_SEL as read, is 1) when factory is true.
// Anything missing from the file reads as 0. Without a file to read (missing, or there and
// unreadable, which is logged) the section is the shipped one, or the factory profile where
// none is shipped.
void LoadProfile(const std::string& path, int n, bool factory, int storedLanguage, ProfileSettings& profile);
// The record in "Config"+n of a file the user chose (import): a missing or unreadable file
// is an error; nullopt when that section holds none of the profile's keys (no section, an
// empty or foreign file); a missing key of a section that holds others reads as 0.
Expected<std::optional<ProfileSettings>> ImportProfile(const std::string& path, int n);

// Whether the settings file can be used: a missing file, or one that is there and cannot
// be read (a folder, no permission), is an error naming it.
Status CheckSettingsFile(const std::string& path);
// Writes the shipped profiles and factory sections ("Config"1..6, "CfgReset"...) into a
// settings file that is gone, so that its profiles and Reset find those of a fresh copy;
// "Init" is left as it is. A file that is there and cannot be read is left alone (an error).
Status WriteShippedProfiles(const std::string& path);

Status SaveProfile(const std::string& path, int n, const ProfileSettings& profile);
// The button-action thread's single-key writes: it has no one to tell, so a failure is
// only logged.
void SaveDpiLevel(const std::string& path, int n, const ProfileSettings& profile);
void SaveReportRate(const std::string& path, int n, const ProfileSettings& profile);

int32_t ReadCurrentProfileNumber(const std::string& path);
Status WriteCurrentProfileNumber(const std::string& path, int32_t n);
// Low 8 bits of VER_SEL: 0 Chinese, anything else English.
int ReadLanguage(const std::string& path);
Status WriteLanguage(const std::string& path, int language);

// Several writes of the settings file made with one replacement of it; the file ends up
// exactly as if each had been made in turn, in the order given.
class SettingsWrite {
public:
    explicit SettingsWrite(std::string path) : batch_(std::move(path)) {}
    void CurrentProfileNumber(int32_t n);
    void Profile(int n, const ProfileSettings& profile);
    Status Commit() const;

private:
    IniEditBatch batch_;
};

// Steps of Reset that live elsewhere: replacing the user macros and applying.
struct ResetHooks {
    std::function<void()> resetMacros;
    std::function<void()> apply;
};
// Every step runs even when a write fails; the first failure is returned.
Status ResetToFactory(const std::string& path, int32_t curConfig, int storedLanguage, ProfileSettings& profile,
                      const ResetHooks& hooks);

}  // namespace zrv
