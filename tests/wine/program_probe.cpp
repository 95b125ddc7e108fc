// Reads a program file as Windows does and prints what it finds, one fact a line, text in
// UTF-8: its manifest through an activation context, as the loader takes it; its icon groups
// as LoadIcon chooses among them; its version resource as Explorer's Details show it.
//   supportedOS {GUID}
//   setting NAME VALUE            for activeCodePage and gdiScaling
//   assembly IDENTITY             for every assembly in the context, the program's own first
//   icon ID WxHxBITS...           for every icon group, its images in their order
//   version FILE PRODUCT          the fixed part's file and product versions
//   version NAME VALUE            for the texts of the language 0411, code page 1200
// Run by the Wine tests on the program in the zip.
//   polmekia-program-probe PROGRAM.exe
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

void printGuid(const GUID& id) {
    std::printf("{%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
                static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1],
                id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
}

// The information of one class, or nothing when the loader has none.
std::vector<char> query(HANDLE context, ULONG infoClass, DWORD index) {
    SIZE_T needed = 0;
    QueryActCtxW(0, context, &index, infoClass, nullptr, 0, &needed);
    std::vector<char> buffer(needed);
    if (needed == 0 || !QueryActCtxW(0, context, &index, infoClass, buffer.data(), needed, &needed))
        buffer.clear();
    return buffer;
}

void printUtf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::vector<char> bytes(size > 0 ? size : 1);
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    std::fputs(bytes.data(), stdout);
}

void printSetting(HANDLE context, const wchar_t* space, const wchar_t* name) {
    wchar_t value[64];
    SIZE_T written = 0;
    if (QueryActCtxSettingsW(0, context, space, name, value, 64, &written))
        std::printf("setting %ls %ls\n", name, value);
}

void printManifest(const wchar_t* program) {
    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = program;
    request.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE context = CreateActCtxW(&request);
    if (context == INVALID_HANDLE_VALUE) {
        std::printf("no activation context: error %lu\n", GetLastError());
        return;
    }
    // A count, then elements of an identifier and a type; newer loaders (and Wine) add a
    // 64-bit MaxVersionTested to each, which these headers lack, so the layout follows from
    // the size returned.
    std::vector<char> compatibility =
        query(context, CompatibilityInformationInActivationContext, 0);
    DWORD count = 0;
    if (compatibility.size() >= sizeof count)
        std::memcpy(&count, compatibility.data(), sizeof count);
    const size_t oldLayout = sizeof(DWORD) + count * sizeof(COMPATIBILITY_CONTEXT_ELEMENT);
    const size_t first = compatibility.size() == oldLayout ? sizeof(DWORD) : 8;
    const size_t stride = compatibility.size() == oldLayout ? sizeof(COMPATIBILITY_CONTEXT_ELEMENT)
                                                            : sizeof(GUID) + 8 + 8;
    for (DWORD i = 0; count > 0 && first + (i + 1) * stride <= compatibility.size(); ++i) {
        GUID id;
        DWORD type;
        std::memcpy(&id, compatibility.data() + first + i * stride, sizeof id);
        std::memcpy(&type, compatibility.data() + first + i * stride + sizeof id, sizeof type);
        if (type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS) {
            std::printf("supportedOS ");
            printGuid(id);
            std::printf("\n");
        }
    }

    printSetting(context, L"http://schemas.microsoft.com/SMI/2019/WindowsSettings",
                 L"activeCodePage");
    printSetting(context, L"http://schemas.microsoft.com/SMI/2017/WindowsSettings", L"gdiScaling");

    std::vector<char> detail = query(context, ActivationContextDetailedInformation, 0);
    if (!detail.empty()) {
        const auto* info =
            reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(detail.data());
        for (DWORD i = 1; i <= info->ulAssemblyCount; ++i) {
            std::vector<char> assembly =
                query(context, AssemblyDetailedInformationInActivationContext, i);
            if (assembly.empty())
                continue;
            const auto* identity =
                reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(
                    assembly.data());
            std::printf("assembly %ls\n", identity->lpAssemblyEncodedAssemblyIdentity);
        }
    }
    ReleaseActCtx(context);
}

// A group icon resource: a header of three words, then 14 bytes an image.
BOOL CALLBACK printIconGroup(HMODULE module, LPCWSTR, LPWSTR name, LONG_PTR) {
    HRSRC found = FindResourceW(module, name, MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    const auto* bytes =
        static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
    const DWORD size = SizeofResource(module, found);
    if (!IS_INTRESOURCE(name) || bytes == nullptr || size < 6)
        return TRUE;
    const unsigned count = bytes[4] | bytes[5] << 8;
    std::printf("icon %u", static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)));
    for (unsigned i = 0; i < count && 6 + (i + 1) * 14 <= size; ++i) {
        const unsigned char* entry = bytes + 6 + i * 14;
        // A side of 0 means 256.
        std::printf(" %ux%ux%u", entry[0] == 0 ? 256u : entry[0], entry[1] == 0 ? 256u : entry[1],
                    entry[6] | entry[7] << 8);
    }
    std::printf("\n");
    return TRUE;
}

void printIcons(const wchar_t* program) {
    HMODULE module = LoadLibraryExW(program, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) {
        std::printf("cannot load the program as data: error %lu\n", GetLastError());
        return;
    }
    EnumResourceNamesW(module, MAKEINTRESOURCEW(14), printIconGroup, 0);
    FreeLibrary(module);
}

void printVersion(const wchar_t* program) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program, &ignored);
    std::vector<char> block(size);
    if (size == 0 || !GetFileVersionInfoW(program, 0, size, block.data())) {
        std::printf("no version resource: error %lu\n", GetLastError());
        return;
    }
    void* value = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block.data(), L"\\", &value, &length) &&
        length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        std::printf("version %lu.%lu.%lu.%lu %lu.%lu.%lu.%lu\n", fixed->dwFileVersionMS >> 16,
                    fixed->dwFileVersionMS & 0xFFFF, fixed->dwFileVersionLS >> 16,
                    fixed->dwFileVersionLS & 0xFFFF, fixed->dwProductVersionMS >> 16,
                    fixed->dwProductVersionMS & 0xFFFF, fixed->dwProductVersionLS >> 16,
                    fixed->dwProductVersionLS & 0xFFFF);
    }
    for (const wchar_t* name :
         {L"ProductName", L"ProductVersion", L"FileDescription", L"FileVersion", L"LegalCopyright",
          L"CompanyName", L"OriginalFilename"}) {
        const std::wstring path = std::wstring(L"\\StringFileInfo\\041104B0\\") + name;
        if (VerQueryValueW(block.data(), path.c_str(), &value, &length) && length > 0) {
            std::printf("version %ls ", name);
            printUtf8(static_cast<const wchar_t*>(value));
            std::printf("\n");
        }
    }
}

} // namespace

int wmain(int argc, wchar_t** argv);

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: polmekia-program-probe PROGRAM.exe\n");
        return 2;
    }
    printManifest(argv[1]);
    printIcons(argv[1]);
    printVersion(argv[1]);
    return 0;
}
