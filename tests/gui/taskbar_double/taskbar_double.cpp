// A stand-in for the shell's taskbar object (CLSID_TaskbarList) that writes down what the
// program asks of its taskbar button, for the tests that Wine's own taskbar cannot answer.
// A scenario registers this DLL as the in-process server of CLSID_TaskbarList in the test
// prefix; every call of interest appends a line to "<this DLL's path>.log":
//   state <TBPF flags>      SetProgressState
//   value <done>/<total>    SetProgressValue
#include <windows.h>
#include <shobjidl.h>

#include <atomic>
#include <new>
#include <string>

namespace {

// Set by DllMain when the DLL is attached; Record asks for this module's own file name, so the log
// lands beside the DLL and not beside the program that loaded it.
HMODULE g_module = nullptr;
// Counts live TaskbarDouble objects: the constructor adds one and the destructor takes one away.
// DllCanUnloadNow answers S_OK only while it is zero.
std::atomic<long> g_objects{0};

// Opens, appends and closes the log on every call, so each line is on disk before the taskbar call
// returns. If the path cannot be found or the file cannot be opened, the line is dropped without
// any error.
void Record(const std::string& line) {
  wchar_t path[MAX_PATH + 8] = {};
  const DWORD length = GetModuleFileNameW(g_module, path, MAX_PATH);
  // The buffer holds MAX_PATH + 8 characters, so ".log" and its terminator fit after any path that
  // was not cut. A length of MAX_PATH means GetModuleFileNameW truncated the name, and the line is
  // dropped so it never goes to a wrong file.
  if (length == 0 || length >= MAX_PATH) return;
  lstrcatW(path, L".log");
  // FILE_APPEND_DATA puts every write at the current end of the file, even if another process
  // appended first. OPEN_ALWAYS creates the log on the first call. The share flags let a test read
  // or delete the log while it is open here.
  HANDLE log = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log == INVALID_HANDLE_VALUE) return;
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(log, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(log);
}

// Because ITaskbarList3 derives from ITaskbarList2 and ITaskbarList, one object serves all three
// interfaces. Only the two progress methods record anything; every other method returns S_OK, so
// the program sees a taskbar that accepts everything.
class TaskbarDouble : public ITaskbarList3 {
 public:
  TaskbarDouble() { ++g_objects; }
  virtual ~TaskbarDouble() { --g_objects; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ITaskbarList) ||
        IsEqualIID(iid, IID_ITaskbarList2) || IsEqualIID(iid, IID_ITaskbarList3)) {
      *object = static_cast<ITaskbarList3*>(this);
      // One pointer answers all four IIDs. The AddRef gives the caller the reference that COM
      // expects a returned pointer to carry.
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The object is deleted based on the value the decrement returned, not on a second read of
    // references_. This way, of two racing Release calls, only the one that reaches zero deletes.
    const long left = --references_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // ITaskbarList
  HRESULT STDMETHODCALLTYPE HrInit() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE AddTab(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DeleteTab(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ActivateTab(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND) override { return S_OK; }
  // ITaskbarList2
  HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND, WINBOOL) override { return S_OK; }
  // ITaskbarList3
  HRESULT STDMETHODCALLTYPE SetProgressValue(HWND, ULONGLONG done, ULONGLONG total) override {
    // For example, done 30 and total 100 are recorded as "value 30/100".
    Record("value " + std::to_string(done) + "/" + std::to_string(total));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetProgressState(HWND, TBPFLAG flags) override {
    // The flags are written as a decimal number, so TBPF_NORMAL (2) is recorded as "state 2" and
    // TBPF_ERROR (4) as "state 4".
    Record("state " + std::to_string(static_cast<int>(flags)));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RegisterTab(HWND, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE UnregisterTab(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetTabOrder(HWND, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetTabActive(HWND, HWND, DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND, HIMAGELIST) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND, HICON, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND, RECT*) override { return S_OK; }

 private:
  // Starts at 1 for the creator's reference, which CreateInstance releases after QueryInterface.
  std::atomic<long> references_{1};
};

class Factory : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The factory is static: it lives as long as the DLL.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  // Returns fixed values and keeps no count, so the factory is never deleted through Release.
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // The nothrow form turns a failed allocation into E_OUTOFMEMORY instead of an exception
    // crossing the COM boundary.
    auto* taskbar = new (std::nothrow) TaskbarDouble;
    if (taskbar == nullptr) return E_OUTOFMEMORY;
    // Trace: the count starts at 1 and goes to 2 on a successful QueryInterface; Release brings it
    // back to 1, held by the caller. On an unknown IID the count goes from 1 to 0 and the object
    // is deleted, with *object left null.
    const HRESULT result = taskbar->QueryInterface(iid, object);
    taskbar->Release();
    return result;
  }
  // Locks are not counted, so DllCanUnloadNow depends only on live taskbar objects.
  HRESULT STDMETHODCALLTYPE LockServer(WINBOOL) override { return S_OK; }
};

Factory g_factory;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = module;
  return TRUE;
}

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // Any CLSID other than CLSID_TaskbarList is refused before the factory is handed out.
  if (!IsEqualCLSID(clsid, CLSID_TaskbarList)) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(iid, object);
}

extern "C" HRESULT WINAPI DllCanUnloadNow() { return g_objects == 0 ? S_OK : S_FALSE; }
