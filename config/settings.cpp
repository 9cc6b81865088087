/*
 * Maps profile records and the Init keys onto the settings file through the field table. Reads
 * parse one section per IniSnapshot and set each field in kProfileReadOrder. Writes turn every
 * field into a decimal key value and go through IniEditBatch, or through WriteIniString for single
 * keys. When the file has no copy of a section, it is parsed out of kShippedSettings, and
 * FactoryProfile is used where that lacks it too. Write failures are logged under LogArea::Config
 * and are still returned.
 */
#include "config/settings.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "config/profile_fields.h"
#include "config/shipped_settings.h"
#include "ports/log.h"

namespace zrv {

namespace {

constexpr std::string_view kInitSection = "Init";
constexpr std::string_view kCurConfigKey = "CurConfig";
constexpr std::string_view kLanguageKey = "VER_SEL";
constexpr size_t kInitBuffer = 5;

// A name missing from the table stops the build (a null pointer cannot be dereferenced here).
constexpr const ProfileField& kDpiLevelField = *FindProfileField("DPI_LEVEL");
constexpr const ProfileField& kReportRateField = *FindProfileField("USB_SPEED");

std::string ProfileSection(int n) { return "Config" + std::to_string(n); }

std::string FactorySection(int n, int storedLanguage) {
    // Only profile 5 in English has a section of its own: n 5 with language 1 gives
    // "CfgReset_EN5", while n 3 gives "CfgReset3".
    if (n == kUserProfileCount && storedLanguage == 1) return "CfgReset_EN" + std::to_string(n);
    return "CfgReset" + std::to_string(n);
}

std::string WrittenValue(const ProfileField& field, const ProfileSettings& profile) {
    const int32_t value = field.get(profile);
    // Flag fields are written as 1 or 0 whatever nonzero value the record holds. Other fields are
    // written as the signed decimal that get() returns.
    return std::to_string(field.rule == FieldRule::Flag ? (value != 0 ? 1 : 0) : value);
}

int32_t ReadValue(const ProfileField& field, const IniSnapshot& file, const std::string& section) {
    // readBuffer caps how much is parsed: a buffer of 5 keeps at most 4 characters.
    const int32_t value = ParseIntLikeWtoi(file.Read(section, field.key, field.readBuffer));
    return field.rule == FieldRule::Flag ? (value != 0 ? 1 : 0) : value;
}

ProfileSettings ReadFields(const IniSnapshot& file, const std::string& section) {
    ProfileSettings profile;
    for (const uint8_t index : kProfileReadOrder) {
        const ProfileField& field = kProfileFields[index];
        // set narrows to the field's own type, so a Low8 value of 300 is stored as 44 (300 - 256).
        field.set(profile, ReadValue(field, file, section));
    }
    return profile;
}

IniKeyValues ProfileKeys(const ProfileSettings& profile) {
    IniKeyValues keys;
    keys.reserve(kProfileFields.size());
    for (const ProfileField& field : kProfileFields) keys.emplace_back(field.key, WrittenValue(field, profile));
    return keys;
}

// A section counts as a profile when it holds at least one key of the table.
bool HoldsProfile(const IniSnapshot& file, const std::string& section) {
    return std::any_of(kProfileFields.begin(), kProfileFields.end(),
                       [&](const ProfileField& field) { return file.Holds(section, field.key); });
}

// The section as a fresh copy has it; the factory profile where none is shipped.
ProfileSettings ShippedProfile(const std::string& section) {
    const IniSnapshot shipped = IniSnapshot::FromBytes(std::string(kShippedSettings), section);
    return HoldsProfile(shipped, section) ? ReadFields(shipped, section) : FactoryProfile;
}

Status Logged(Status status) {
    if (!status) LogWarning(LogArea::Config, status.error().what);
    return status;
}

Status WriteProfileKey(const std::string& path, int n, const ProfileField& field, const ProfileSettings& profile) {
    return Logged(WriteIniString(path, ProfileSection(n), field.key, WrittenValue(field, profile)));
}

}  // namespace

void LoadProfile(const std::string& path, int n, bool factory, int storedLanguage, ProfileSettings& profile) {
    // One parse serves every field's read, and the record comes from one version of the file.
    const std::string section = factory ? FactorySection(n, storedLanguage) : ProfileSection(n);
    // Passing the section keeps only that section's keys in the snapshot.
    const auto file = IniSnapshot::Open(path, section);
    if (!file) LogWarning(LogArea::Config, file.error().what);
    // Zeros would leave no button with the primary click.
    profile = file && file->FileFound() ? ReadFields(*file, section) : ShippedProfile(section);
}

Expected<std::optional<ProfileSettings>> ImportProfile(const std::string& path, int n) {
    const std::string section = ProfileSection(n);
    const auto file = IniSnapshot::Open(path, section);
    if (!file) return file.error();
    // Unlike LoadProfile, a missing file here is an error, not a fallback to the shipped values.
    if (!file->FileFound()) return MakeError("no file " + path);
    // A success with no value means the file was read but holds no profile in that section.
    if (!HoldsProfile(*file, section)) return std::optional<ProfileSettings>();
    return std::optional<ProfileSettings>(ReadFields(*file, section));
}

Status CheckSettingsFile(const std::string& path) {
    // Only Open's error and FileFound matter; the contents are not looked at.
    const auto file = IniSnapshot::Open(path, kInitSection);
    if (!file) return file.error();
    if (!file->FileFound()) return MakeError("no file " + path);
    return {};
}

Status WriteShippedProfiles(const std::string& path) {
    std::vector<std::string> sections;
    // Collects Config1..Config6, the factory sections 2..5 and CfgReset_EN5, in that order. Each
    // one gets its shipped values or FactoryProfile.
    for (int n = 1; n <= kLastAppliedProfile; ++n) sections.push_back(ProfileSection(n));
    for (int n = 2; n <= kUserProfileCount; ++n) sections.push_back(FactorySection(n, 0));
    sections.push_back(FactorySection(kUserProfileCount, 1));
    IniEditBatch batch(path);
    // All sections go into one batch, so the file is replaced once, and a failed commit writes
    // none of them.
    for (const std::string& section : sections) batch.Add(section, ProfileKeys(ShippedProfile(section)));
    return Logged(batch.Commit());
}

void SettingsWrite::CurrentProfileNumber(int32_t n) {
    // Nothing touches the file until Commit. Later edits of the same key override earlier ones, as
    // if each were written in turn.
    batch_.Add(kInitSection, {{std::string(kCurConfigKey), std::to_string(n)}});
}

void SettingsWrite::Profile(int n, const ProfileSettings& profile) { batch_.Add(ProfileSection(n), ProfileKeys(profile)); }

Status SettingsWrite::Commit() const { return Logged(batch_.Commit()); }

Status SaveProfile(const std::string& path, int n, const ProfileSettings& profile) {
    SettingsWrite write(path);
    write.Profile(n, profile);
    return write.Commit();
}

void SaveDpiLevel(const std::string& path, int n, const ProfileSettings& profile) {
    (void)WriteProfileKey(path, n, kDpiLevelField, profile);
}

void SaveReportRate(const std::string& path, int n, const ProfileSettings& profile) {
    (void)WriteProfileKey(path, n, kReportRateField, profile);
}

int32_t ReadCurrentProfileNumber(const std::string& path) {
    return ParseIntLikeWtoi(ReadIniString(path, kInitSection, kCurConfigKey, kInitBuffer));
}

Status WriteCurrentProfileNumber(const std::string& path, int32_t n) {
    SettingsWrite write(path);
    write.CurrentProfileNumber(n);
    return write.Commit();
}

int ReadLanguage(const std::string& path) {
    // The cast keeps the low 8 bits, so VER_SEL 257 reads as 1.
    return static_cast<uint8_t>(ParseIntLikeWtoi(ReadIniString(path, kInitSection, kLanguageKey, kInitBuffer)));
}

Status WriteLanguage(const std::string& path, int language) {
    return Logged(WriteIniString(path, kInitSection, kLanguageKey, std::to_string(language)));
}

Status ResetToFactory(const std::string& path, int32_t curConfig, int storedLanguage, ProfileSettings& profile,
                      const ResetHooks& hooks) {
    // first starts as success and records only the earliest failure. Later failures are dropped,
    // but every step still runs.
    Status first;
    auto keep = [&](Status s) {
        if (first && !s) first = std::move(s);
    };
    const ProfileSettings live = profile;
    // Profile 1 comes from FactoryProfile in code, keeping from the live record each field whose
    // fromFactory is false. Profiles 5 down to 2 come from their factory sections instead.
    profile = FactoryProfile;
    for (const ProfileField& field : kProfileFields)
        if (!field.fromFactory) field.set(profile, field.get(live));
    keep(SaveProfile(path, 1, profile));
    for (int n = kUserProfileCount; n >= 2; --n) {
        // profile is reused to carry each factory section, which overwrites the live record until
        // curConfig is reloaded below.
        LoadProfile(path, n, true, storedLanguage, profile);
        keep(SaveProfile(path, n, profile));
    }
    // Reloads the current profile from what was just saved, so the record matches the file before
    // the hooks run.
    LoadProfile(path, curConfig, false, storedLanguage, profile);
    // The hooks run in this order, and an unset std::function is skipped.
    if (hooks.resetMacros) hooks.resetMacros();
    if (hooks.apply) hooks.apply();
    return first;
}

}  // namespace zrv
