/*
 * Builds the accessible element list from the paint inputs and the skin layout. Build adds the
 * common elements first, then the shown page's own. Any page other than Advanced or Color falls to
 * Main. Add takes each element's rect from the layout's button table of its page and derives
 * pressed from that page's hover index. Callers then set checked or disabled on the reference Add
 * returns. Names come from painted labels, from the language's texts, or are composed through
 * FormatText and WithValue.
 */
#include "skin/accessible_elements.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "config/profile_rules.h"
#include "core/texts.h"
#include "skin/page_painter.h"

namespace zrv {
namespace {

namespace mb = main_button;
namespace ab = advanced_button;
namespace cb = color_button;

// DPI of step `step` of the grid; steps past the table read as its last, as the bars paint.
int DpiOfStep(int step) { return DpiTable[static_cast<size_t>(std::min(step, kDpiGridColumns - 1))].dpi; }

// "what: value", as a name says an element without a label of its own.
std::string WithValue(std::string what, std::string_view value) { return what.append(": ").append(value); }

// Holds references to the inputs, the layout and the texts, so it must not outlive them; it is
// built and used once per call.
class Builder {
public:
    Builder(const PaintInputs& inputs, const SkinLayout& layout)
        : inputs_(inputs), layout_(layout), texts_(TextsOf(inputs.language)) {}

    // Common runs first so the tabs and shared controls lead the reading order on every page.
    std::vector<AccessibleElement> Build() {
        Common();
        switch (inputs_.currentPage) {
        case Page::Advanced: Advanced(); break;
        case Page::Color: Color(); break;
        default: Main(); break;
        }
        // Moving out leaves elements_ in a valid but unspecified state, so Build is meant to be
        // called once per Builder.
        return std::move(elements_);
    }

private:
    // index must lie within the chosen table's button array, because operator[] does no range
    // check.
    AccessibleElement& Add(Page table, int index, AccessibleRole role, std::string name) {
        const SkinButton& b = table == Page::Main    ? layout_.MainButtons[static_cast<size_t>(index)]
                              : table == Page::Color ? layout_.ColorButtons[static_cast<size_t>(index)]
                                                     : layout_.AdvancedButtons[static_cast<size_t>(index)];
        // emplace_back may reallocate, so the returned reference holds only until the next Add;
        // each caller finishes with it before adding again.
        AccessibleElement& e = elements_.emplace_back();
        e.table = table;
        e.index = index;
        e.role = role;
        e.name = std::move(name);
        e.rect = {b.x, b.y, b.width, b.height};
        // Any table other than Main or Color reads advancedHover, matching the rect choice above.
        const int hover = table == Page::Main    ? inputs_.mainHover
                          : table == Page::Color ? inputs_.colorHover
                                                 : inputs_.advancedHover;
        // pressed only while the mouse button is down over this same index of this page's table.
        e.pressed = inputs_.buttonPressed && hover == index;
        return e;
    }
    AccessibleElement& AddMain(int index, AccessibleRole role, std::string name) {
        return Add(Page::Main, index, role, std::move(name));
    }
    const std::string& MainLabel(int index) const { return layout_.MainButtons[static_cast<size_t>(index)].label; }
    // Levels are zero-based and names one-based: level 0 formats levelFormat with "1".
    std::string Level(int level) const { return FormatText(texts_.levelFormat, std::to_string(level + 1)); }

    // The tabs, language, minimise and hide, the profiles, then the buttons along the bottom.
    void Common() {
        // The checked tab follows ShownPage, not currentPage, which is what Build branches on.
        const Page page = ShownPage(inputs_);
        const int tabs[] = {mb::kMainTab, mb::kAdvancedTab, mb::kColorTab};
        const Page pages[] = {Page::Main, Page::Advanced, Page::Color};
        // At most one tab is checked, the one whose page equals the shown page.
        for (int t = 0; t < 3; ++t) AddMain(tabs[t], AccessibleRole::PageTab, MainLabel(tabs[t])).checked = pages[t] == page;
        // storedLanguage 0 checks Chinese and 1 checks English; any other value checks neither.
        AddMain(mb::kChinese, AccessibleRole::RadioButton, MainLabel(mb::kChinese)).checked = inputs_.storedLanguage == 0;
        AddMain(mb::kEnglish, AccessibleRole::RadioButton, MainLabel(mb::kEnglish)).checked = inputs_.storedLanguage == 1;
        AddMain(mb::kMinimize, AccessibleRole::PushButton, texts_.minimizeName);
        AddMain(mb::kHide, AccessibleRole::PushButton, texts_.hideName);
        AddMain(mb::kWebSite, AccessibleRole::PushButton, texts_.webSiteName);
        // A profile's radio button is checked when the profile it maps to through ProfileOf is the
        // current one.
        for (int i = mb::kFirstProfile; i <= mb::kLastProfile; ++i)
            AddMain(i, AccessibleRole::RadioButton, MainLabel(i)).checked = inputs_.currentProfile == mb::ProfileOf(i);
        for (int i : {mb::kImport, mb::kExport, mb::kReset, mb::kSave, mb::kHideReverting, mb::kApply})
            AddMain(i, AccessibleRole::PushButton, MainLabel(i));
    }

    void Main() {
        const ProfileSettings& p = inputs_.profile;
        for (int i = mb::kFirstFunction; i <= mb::kLastFunction; ++i) {
            const int button = mb::ButtonOf(i);
            // The function's name beside the name of the mouse button it is on.
            const std::string function = FunctionText(inputs_, layout_, p.K[static_cast<size_t>(button)]);
            const std::string& buttonName = MainLabel(mb::ButtonNameOf(i));
            // An empty function text leaves just the button's name; otherwise the name reads
            // "button: function".
            AddMain(i, AccessibleRole::PushButton, function.empty() ? buttonName : WithValue(buttonName, function));
        }
        for (int level = 0; level < kDpiLevelCount; ++level) {
            // A level counts as enabled only when its flag is exactly 1; any other value disables
            // it.
            const bool enabled = p.DPI_SET_EN[static_cast<size_t>(level)] == 1;
            // A disabled level's select button stays in the list, marked disabled, while the
            // toggle's checked state carries the flag.
            AccessibleElement& select = AddMain(mb::kFirstLevelSelect + level, AccessibleRole::RadioButton, Level(level));
            select.checked = p.DPI_LEVEL == level;
            select.disabled = !enabled;
            AddMain(mb::kFirstLevelToggle + level, AccessibleRole::CheckBox,
                    FormatText(texts_.levelEnabledFormat, std::to_string(level + 1)))
                .checked = enabled;
            for (int step = 0; step < kDpiGridColumns; ++step) {
                // The cells form one row per level: level 1, step 2 is element kFirstDpiCell +
                // kDpiGridColumns + 2, named like "Level 2: D DPI" with D from DpiOfStep.
                AddMain(mb::kFirstDpiCell + kDpiGridColumns * level + step, AccessibleRole::RadioButton,
                        WithValue(Level(level), std::to_string(DpiOfStep(step)).append(" DPI")))
                    .checked = std::min<int>(p.DPI_SET[static_cast<size_t>(level)], kDpiGridColumns - 1) == step;
            }
        }
        // WHEEL_STATUS 0 checks Off and any other value checks On, so exactly one of the two is
        // checked.
        AddMain(mb::kWheelOff, AccessibleRole::RadioButton, MainLabel(mb::kWheelOff)).checked = p.WHEEL_STATUS == 0;
        AddMain(mb::kWheelOn, AccessibleRole::RadioButton, MainLabel(mb::kWheelOn)).checked = p.WHEEL_STATUS != 0;
    }

    void Advanced() {
        const ProfileSettings& p = inputs_.profile;
        auto add = [&](int j, AccessibleRole role, std::string name) -> AccessibleElement& {
            return Add(Page::Advanced, j, role, std::move(name));
        };
        // The name is whatever AdvancedLabel makes of the inputs and the painted label, not the
        // painted label alone.
        auto label = [&](int j) { return AdvancedLabel(inputs_, j, layout_.AdvancedButtons[static_cast<size_t>(j)].label); };
        add(ab::kAddMacro, AccessibleRole::PushButton, label(ab::kAddMacro));
        add(ab::kDeleteMacro, AccessibleRole::PushButton, label(ab::kDeleteMacro));
        // |= keeps a pointer press and adds the recording state, so Record reads pressed for
        // either reason.
        add(ab::kRecord, AccessibleRole::PushButton, label(ab::kRecord)).pressed |= inputs_.recordingActive;
        add(ab::kStoreRepeatCount, AccessibleRole::PushButton, texts_.saveMacroName);
        add(ab::kRepeatMode, AccessibleRole::CheckBox, label(ab::kRepeatMode)).checked = inputs_.currentMacroRepeatShown;
        add(ab::kMacroMode, AccessibleRole::CheckBox, label(ab::kMacroMode)).checked = p.MACRO_MODE2 != 0;
        add(ab::kImportMacros, AccessibleRole::PushButton, label(ab::kImportMacros));
        add(ab::kExportMacros, AccessibleRole::PushButton, label(ab::kExportMacros));
        // Each button's offset from the first is the speed it selects: kFirstPointerSpeed + 3 is
        // checked when DPI_SPEED is 3.
        for (int j = ab::kFirstPointerSpeed; j <= ab::kLastPointerSpeed; ++j)
            add(j, AccessibleRole::RadioButton, FormatText(texts_.pointerSpeedFormat, label(j))).checked =
                p.DPI_SPEED == j - ab::kFirstPointerSpeed;
        for (int j = ab::kFirstWheelSpeed; j <= ab::kLastWheelSpeed; ++j)
            add(j, AccessibleRole::RadioButton, FormatText(texts_.scrollLinesFormat, label(j))).checked =
                p.WHEEL_SPEED == j - ab::kFirstWheelSpeed;
        add(ab::kFireDown, AccessibleRole::PushButton, texts_.fireShorterName);
        // The slider's name carries the current fire-time label as its value, as "name: value".
        add(ab::kFireSlider, AccessibleRole::Slider, WithValue(texts_.fireIntervalName, label(ab::kFireTime)));
        add(ab::kFireUp, AccessibleRole::PushButton, texts_.fireLongerName);
    }

    void Color() {
        // The mode with offset n from the first LED mode button is checked when LED_STATUS equals
        // n.
        for (int j = cb::kFirstLedMode; j <= cb::kLastLedMode; ++j)
            Add(Page::Color, j, AccessibleRole::RadioButton, layout_.ColorButtons[static_cast<size_t>(j)].label).checked =
                inputs_.profile.LED_STATUS == j - cb::kFirstLedMode;
    }

    const PaintInputs& inputs_;
    const SkinLayout& layout_;
    const Texts& texts_;
    std::vector<AccessibleElement> elements_;
};

}  // namespace

// A temporary Builder per call, so no state carries over between snapshots.
std::vector<AccessibleElement> AccessibleElementsOf(const PaintInputs& inputs, const SkinLayout& layout) {
    return Builder(inputs, layout).Build();
}

}  // namespace zrv
