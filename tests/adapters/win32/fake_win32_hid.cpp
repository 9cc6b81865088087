/*
 * Fakes the HID, SetupAPI and file functions that the adapter calls through Win32HidApi. Each
 * function is static and reaches the live fake through a file-level pointer that the constructor
 * sets and the destructor clears. Enumeration hands out one fixed list token and finds the test's
 * interfaces by the index stored in the Reserved field. Create numbers each open handle and
 * records the opening, and every per-handle call then resolves through Find under the mutex. Reads
 * are overlapped: a report pushed earlier completes a read at once; otherwise the read waits until
 * PushInput or Cancel fills its OVERLAPPED and signals its event.
 */
#include "tests/adapters/win32/fake_win32_hid.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cwchar>

namespace zrv::test {
namespace {

// Current dereferences this without a check, so the table's functions may only be called while a
// fake is alive.
FakeWin32Hid* activeFake = nullptr;

// These tokens are only ever compared, never dereferenced, so any distinct nonzero value works.
const HDEVINFO kFakeList = reinterpret_cast<HDEVINFO>(uintptr_t{0x5000});
const HDEVNOTIFY kFakeNotification = reinterpret_cast<HDEVNOTIFY>(uintptr_t{0x7000});
// Preparsed data is this base plus the interface index; GetCaps subtracts the base to get the
// index back. For example, interface 2 gives 0x9002.
constexpr uintptr_t kFakePreparsedBase = 0x9000;
// Cancel stores this in OVERLAPPED::Internal, so OverlappedResult can tell an aborted read from
// one that completed.
constexpr ULONG_PTR kStatusCancelled = 0xC0000120;  // STATUS_CANCELLED

}  // namespace

// GUID_DEVINTERFACE_HID
const GUID FakeWin32Hid::kHidClass = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

FakeWin32Hid::FakeWin32Hid(std::vector<Interface> interfaces) : interfaces_(std::move(interfaces)) { activeFake = this; }

FakeWin32Hid::~FakeWin32Hid() { activeFake = nullptr; }

FakeWin32Hid& FakeWin32Hid::Current() { return *activeFake; }

// The suffix is the HID interface class GUID in path form. Fields run path, vendor, product, usage
// page, usage, input length, feature length, held by system. The first entry, for example, is a
// vendor-page collection with an 8-byte feature report and no input report.
std::vector<FakeWin32Hid::Interface> FakeWin32Hid::MouseAndKeyboard() {
    const std::wstring tail = L"#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    return {
        {L"\\\\?\\hid#vid_18f8&pid_1286&mi_01&col03#8&2c1e4f7&0&0002" + tail, 0x18F8, 0x1286, 0xFF01, 0x01, 0, 8},
        {L"\\\\?\\hid#vid_046d&pid_c31c&mi_00#7&1b2a3c4d&0&0000" + tail, 0x046D, 0xC31C, 0x01, 0x06, 9, 2, true},
        {L"\\\\?\\hid#vid_18f8&pid_1286&mi_01&col02#8&2c1e4f7&0&0001" + tail, 0x18F8, 0x1286, 0xFF00, 0x01, 8, 0},
        {L"\\\\?\\hid#vid_18f8&pid_1286&mi_00#7&3a9d01e&0&0000" + tail, 0x18F8, 0x1286, 0x01, 0x02, 7, 0, true},
        {L"\\\\?\\hid#vid_18f8&pid_1286&mi_01&col01#8&2c1e4f7&0&0000" + tail, 0x18F8, 0x1286, 0x01, 0x06, 9, 2, true},
    };
}

// Every pointer goes to a static member that finds the fake through Current, so the table stays
// usable wherever it is copied, as long as this fake lives.
Win32HidApi FakeWin32Hid::Api() const {
    Win32HidApi api;
    api.hidD_GetHidGuid = &GetHidGuid;
    api.hidD_GetAttributes = &GetAttributes;
    api.hidD_GetPreparsedData = &GetPreparsedData;
    api.hidD_FreePreparsedData = &FreePreparsedData;
    api.hidP_GetCaps = &GetCaps;
    api.hidD_SetFeature = &SetFeature;
    api.setupDiGetClassDevsW = &GetClassDevs;
    api.setupDiEnumDeviceInterfaces = &EnumInterfaces;
    api.setupDiGetDeviceInterfaceDetailW = &InterfaceDetail;
    api.setupDiDestroyDeviceInfoList = &DestroyList;
    api.createFileW = &Create;
    api.readFile = &Read;
    api.getOverlappedResult = &OverlappedResult;
    api.cancelIoEx = &Cancel;
    api.closeHandle = &Close;
    api.registerDeviceNotificationW = &Register;
    api.unregisterDeviceNotification = &Unregister;
    return api;
}

// Each getter copies or reads under the lock, so a test can check state while the adapter's thread
// is still calling in.
std::vector<FakeWin32Hid::Opening> FakeWin32Hid::Openings() const {
    std::lock_guard lock(mutex_);
    return openings_;
}

std::vector<FakeWin32Hid::Feature> FakeWin32Hid::Features() const {
    std::lock_guard lock(mutex_);
    return features_;
}

int FakeWin32Hid::HeldHandles() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(handles_.size());
}

int FakeWin32Hid::HeldPreparsedData() const {
    std::lock_guard lock(mutex_);
    return preparsed_;
}

int FakeWin32Hid::HeldLists() const {
    std::lock_guard lock(mutex_);
    return lists_;
}

int FakeWin32Hid::Cancellations() const {
    std::lock_guard lock(mutex_);
    return cancellations_;
}

std::vector<FakeWin32Hid::Registration> FakeWin32Hid::Registrations() const {
    std::lock_guard lock(mutex_);
    return registrations_;
}

int FakeWin32Hid::Unregistrations() const {
    std::lock_guard lock(mutex_);
    return unregistrations_;
}

// Copies at most the caller's buffer length. A 10-byte report into an 8-byte buffer gives
// InternalHigh 8. Internal 0 marks success before the event is signalled. Callers hold mutex_.
void FakeWin32Hid::CompleteRead(const PendingRead& read, const std::vector<uint8_t>& report) {
    const DWORD length = std::min<DWORD>(read.length, static_cast<DWORD>(report.size()));
    std::memcpy(read.buffer, report.data(), length);
    read.overlapped->Internal = 0;
    read.overlapped->InternalHigh = length;
    SetEvent(read.overlapped->hEvent);
}

// Pending reads are served oldest first. With none pending, the report waits in input_ for the
// next Read.
void FakeWin32Hid::PushInput(std::vector<uint8_t> report) {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) {
        input_.push_back(std::move(report));
        return;
    }
    CompleteRead(pending_.front(), report);
    pending_.erase(pending_.begin());
}

// Only Read notifies changed_, and the predicate re-checks pending_, so a read that is already
// pending returns true at once.
bool FakeWin32Hid::WaitForPendingRead() const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return !pending_.empty(); });
}

// Every caller holds mutex_, because handles_ changes under Create and Close.
const FakeWin32Hid::Interface* FakeWin32Hid::Find(HANDLE handle, Open* open) const {
    const auto it = handles_.find(handle);
    if (it == handles_.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (open) *open = it->second;
    return &interfaces_[it->second.interface];
}

void WINAPI FakeWin32Hid::GetHidGuid(LPGUID guid) { *guid = kHidClass; }

// Only the HID class with exactly the present and device-interface flags, and no enumerator or
// parent, succeeds. lists_ counts lists not yet destroyed.
HDEVINFO WINAPI FakeWin32Hid::GetClassDevs(const GUID* guid, PCWSTR enumerator, HWND parent, DWORD flags) {
    auto& self = Current();
    if (!guid || *guid != kHidClass || enumerator || parent || flags != (DIGCF_PRESENT | DIGCF_DEVICEINTERFACE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::lock_guard lock(self.mutex_);
    ++self.lists_;
    return kFakeList;
}

WINBOOL WINAPI FakeWin32Hid::EnumInterfaces(HDEVINFO list, PSP_DEVINFO_DATA device, const GUID* guid, DWORD index,
                                            PSP_DEVICE_INTERFACE_DATA data) {
    auto& self = Current();
    if (list != kFakeList || device || !guid || *guid != kHidClass || !data || data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // An index past the end ends enumeration the way SetupAPI does. The adapter stops on
    // ERROR_NO_MORE_ITEMS.
    if (index >= self.interfaces_.size()) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    data->InterfaceClassGuid = kHidClass;
    data->Flags = SPINT_ACTIVE;
    // The index rides in Reserved, so InterfaceDetail can find the path without any further state.
    data->Reserved = index;
    return TRUE;
}

WINBOOL WINAPI FakeWin32Hid::InterfaceDetail(HDEVINFO list, PSP_DEVICE_INTERFACE_DATA data,
                                             PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD size, PDWORD required,
                                             PSP_DEVINFO_DATA device) {
    auto& self = Current();
    if (list != kFakeList || !data || data->Reserved >= self.interfaces_.size() || device) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::wstring& path = self.interfaces_[data->Reserved].path;
    // The size is the offset of DevicePath plus the path and its terminator in wide characters. A
    // 3-character path needs the offset plus 8 bytes.
    const DWORD needed =
        static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) + (path.size() + 1) * sizeof(wchar_t));
    // A first call with no buffer still reports the needed size, then fails with
    // ERROR_INSUFFICIENT_BUFFER, as in the usual two-call pattern.
    if (required) *required = needed;
    if (!detail || size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // cbSize must be the fixed struct size, not the size of the whole buffer.
    if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) {
        SetLastError(ERROR_INVALID_USER_BUFFER);
        return FALSE;
    }
    std::memcpy(detail->DevicePath, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    return TRUE;
}

WINBOOL WINAPI FakeWin32Hid::DestroyList(HDEVINFO list) {
    auto& self = Current();
    std::lock_guard lock(self.mutex_);
    // A destroy with no list outstanding fails, so an extra destroy does not drive the count below
    // zero.
    if (list != kFakeList || self.lists_ == 0) return FALSE;
    --self.lists_;
    return TRUE;
}

HANDLE WINAPI FakeWin32Hid::Create(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                                   DWORD flags, HANDLE templateFile) {
    auto& self = Current();
    std::lock_guard lock(self.mutex_);
    if (share != (FILE_SHARE_READ | FILE_SHARE_WRITE) || security || disposition != OPEN_EXISTING || templateFile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // Interface paths are names of the object manager: letter case does not count.
    const auto it = std::find_if(self.interfaces_.begin(), self.interfaces_.end(),
                                 [&](const Interface& i) { return _wcsicmp(i.path.c_str(), name) == 0; });
    if (it == self.interfaces_.end()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // A collection held by the system opens only for a query with access 0. Any read or write
    // access is denied.
    if (it->heldBySystem && access != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    self.openings_.push_back({it->path, access, flags});
    // Handles start at 0x10000 and step by 4. They are never reused, so a closed handle stays
    // unknown to Find.
    const auto handle = reinterpret_cast<HANDLE>(self.nextHandle_);
    self.nextHandle_ += 4;
    self.handles_[handle] = {static_cast<size_t>(it - self.interfaces_.begin()), access, flags};
    return handle;
}

WINBOOL WINAPI FakeWin32Hid::Close(HANDLE handle) {
    auto& self = Current();
    std::lock_guard lock(self.mutex_);
    // A second close of the same handle fails with ERROR_INVALID_HANDLE.
    if (self.handles_.erase(handle) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOLEAN NTAPI FakeWin32Hid::GetAttributes(HANDLE handle, PHIDD_ATTRIBUTES attributes) {
    auto& self = Current();
    std::lock_guard lock(self.mutex_);
    const Interface* i = self.Find(handle);
    // The caller must set Size first, as the real call requires.
    if (!i || attributes->Size != sizeof(HIDD_ATTRIBUTES)) return FALSE;
    attributes->VendorID = i->vendor;
    attributes->ProductID = i->product;
    attributes->VersionNumber = 0x0100;
    return TRUE;
}

BOOLEAN NTAPI FakeWin32Hid::GetPreparsedData(HANDLE handle, PHIDP_PREPARSED_DATA* data) {
    auto& self = Current();
    std::lock_guard lock(self.mutex_);
    Open open;
    if (!self.Find(handle, &open)) return FALSE;
    // Each success must be matched by FreePreparsedData for HeldPreparsedData to return to zero.
    ++self.preparsed_;
    *data = reinterpret_cast<PHIDP_PREPARSED_DATA>(kFakePreparsedBase + open.interface);
    return TRUE;
}

BOOLEAN NTAPI FakeWin32Hid::FreePreparsedData(PHIDP_PREPARSED_DATA data) {
    auto& self = Current();
    std::lock_guard lock(self.mutex_);
    // Only the count and the lower bound are checked, so any value at or above the base frees one.
    if (reinterpret_cast<uintptr_t>(data) < kFakePreparsedBase || self.preparsed_ == 0) return FALSE;
    --self.preparsed_;
    return TRUE;
}

NTSTATUS NTAPI FakeWin32Hid::GetCaps(PHIDP_PREPARSED_DATA data, PHIDP_CAPS caps) {
    auto& self = Current();
    // The subtraction is unsigned, so a value below the base wraps to a huge index and fails the
    // range check.
    const size_t index = reinterpret_cast<uintptr_t>(data) - kFakePreparsedBase;
    if (index >= self.interfaces_.size()) return HIDP_STATUS_INVALID_PREPARSED_DATA;
    const Interface& i = self.interfaces_[index];
    *caps = HIDP_CAPS{};
    caps->UsagePage = i.usagePage;
    caps->Usage = i.usage;
    caps->InputReportByteLength = i.inputLength;
    caps->FeatureReportByteLength = i.featureLength;
    return HIDP_STATUS_SUCCESS;
}

// As Windows does it: a buffer shorter than the feature report fails, a longer one is cut.
BOOLEAN NTAPI FakeWin32Hid::SetFeature(HANDLE handle, PVOID buffer, ULONG length) {
    auto& self = Current();
    std::lock_guard lock(self.mutex_);
    const Interface* i = self.Find(handle);
    if (!i) return FALSE;
    // featureLength 0 means the collection has no feature report. Only featureLength bytes are
    // recorded: with featureLength 8 and a 64-byte buffer, 8 bytes reach the device.
    if (i->featureLength == 0 || length < i->featureLength) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    self.features_.push_back({i->path, std::vector<uint8_t>(bytes, bytes + i->featureLength)});
    return TRUE;
}

WINBOOL WINAPI FakeWin32Hid::Read(HANDLE handle, LPVOID buffer, DWORD length, LPDWORD read, LPOVERLAPPED overlapped) {
    auto& self = Current();
    std::lock_guard lock(self.mutex_);
    Open open;
    const Interface* i = self.Find(handle, &open);
    if (!i) return FALSE;
    if ((open.access & GENERIC_READ) == 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The handle is overlapped, so the caller has to say where the read completes.
    if ((open.flags & FILE_FLAG_OVERLAPPED) == 0 || !overlapped || !overlapped->hEvent || read) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (length < i->inputLength) {
        SetLastError(ERROR_INVALID_USER_BUFFER);
        return FALSE;
    }
    // The event is reset first, so a signal left over from an earlier read cannot complete this
    // one early.
    ResetEvent(overlapped->hEvent);
    const PendingRead pending{handle, static_cast<uint8_t*>(buffer), length, overlapped};
    // A queued report completes the read synchronously with TRUE. The event is still set, so
    // GetOverlappedResult works the same either way.
    if (!self.input_.empty()) {
        CompleteRead(pending, self.input_.front());
        self.input_.pop_front();
        return TRUE;
    }
    // FALSE with ERROR_IO_PENDING is how an overlapped ReadFile reports a read still in progress.
    // The notify wakes WaitForPendingRead.
    self.pending_.push_back(pending);
    self.changed_.notify_all();
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
}

WINBOOL WINAPI FakeWin32Hid::OverlappedResult(HANDLE handle, LPOVERLAPPED overlapped, LPDWORD transferred, WINBOOL wait) {
    // With wait false this only polls the event. The wait happens before taking the lock, because
    // PushInput needs the mutex to complete the read.
    if (WaitForSingleObject(overlapped->hEvent, wait ? INFINITE : 0) != WAIT_OBJECT_0) {
        SetLastError(ERROR_IO_INCOMPLETE);
        return FALSE;
    }
    {
        auto& self = Current();
        std::lock_guard lock(self.mutex_);
        if (!self.Find(handle)) return FALSE;
    }
    // Cancel leaves the status in Internal. Any other value is treated as success with
    // InternalHigh bytes.
    if (overlapped->Internal == kStatusCancelled) {
        SetLastError(ERROR_OPERATION_ABORTED);
        return FALSE;
    }
    *transferred = static_cast<DWORD>(overlapped->InternalHigh);
    return TRUE;
}

WINBOOL WINAPI FakeWin32Hid::Cancel(HANDLE handle, LPOVERLAPPED overlapped) {
    auto& self = Current();
    std::lock_guard lock(self.mutex_);
    // A null overlapped matches the handle's oldest pending read. Each call cancels and removes
    // just one read.
    const auto it = std::find_if(self.pending_.begin(), self.pending_.end(), [&](const PendingRead& p) {
        return p.handle == handle && (!overlapped || p.overlapped == overlapped);
    });
    if (it == self.pending_.end()) {
        SetLastError(ERROR_NOT_FOUND);
        return FALSE;
    }
    it->overlapped->Internal = kStatusCancelled;
    it->overlapped->InternalHigh = 0;
    SetEvent(it->overlapped->hEvent);
    self.pending_.erase(it);
    ++self.cancellations_;
    return TRUE;
}

HDEVNOTIFY WINAPI FakeWin32Hid::Register(HANDLE recipient, LPVOID filter, DWORD flags) {
    auto& self = Current();
    std::lock_guard lock(self.mutex_);
    const auto* broadcast = static_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(filter);
    // The filter is read as a device-interface broadcast. Registration always succeeds and returns
    // the one fixed token.
    self.registrations_.push_back({static_cast<HWND>(recipient), broadcast->dbcc_devicetype, broadcast->dbcc_classguid, flags});
    return kFakeNotification;
}

WINBOOL WINAPI FakeWin32Hid::Unregister(HDEVNOTIFY notification) {
    auto& self = Current();
    std::lock_guard lock(self.mutex_);
    // Only the fixed token is accepted. Each success adds to the count, however many registrations
    // were made.
    if (notification != kFakeNotification) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ++self.unregistrations_;
    return TRUE;
}

}  // namespace zrv::test
