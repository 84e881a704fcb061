// What Windows reads from wegpunkte.exe itself: the protections its header
// asks for, the file details that the file's properties show, and the
// Windows versions that its manifest declares.
#include <cctype>
#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>
// StringFromGUID2 needs the types above.
#include <objbase.h>

namespace {

// The program, found from this test's own folder.
std::wstring programPath() {
    wchar_t path[MAX_PATH] = {};
    std::wstring self(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    return self.substr(0, self.find_last_of(L'\\') + 1) + PROGRAM_FROM_TEST;
}

std::vector<char> bytesOf(const std::wstring& path) {
    std::vector<char> bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    bytes.resize(read);
    CloseHandle(file);
    return bytes;
}

TEST(ProgramFile, AsksForAslrNxAndNoTerminalServerShims) {
    const std::vector<char> bytes = bytesOf(programPath());
    ASSERT_GE(bytes.size(), sizeof(IMAGE_DOS_HEADER));
    IMAGE_DOS_HEADER dos{};
    std::memcpy(&dos, bytes.data(), sizeof dos);
    ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
    ASSERT_GE(bytes.size(), dos.e_lfanew + sizeof(IMAGE_NT_HEADERS64));
    IMAGE_NT_HEADERS64 nt{};
    std::memcpy(&nt, bytes.data() + dos.e_lfanew, sizeof nt);
    ASSERT_EQ(nt.Signature, IMAGE_NT_SIGNATURE);
    ASSERT_EQ(nt.OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR64_MAGIC);

    const struct {
        WORD flag;
        const char* meaning;
    } flags[] = {
        {IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA, "high-entropy ASLR (0x0020)"},
        {IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE, "ASLR (dynamic base, 0x0040)"},
        {IMAGE_DLLCHARACTERISTICS_NX_COMPAT, "NX (0x0100)"},
        {IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE, "terminal server aware (0x8000)"},
    };
    const WORD characteristics = nt.OptionalHeader.DllCharacteristics;
    for (const auto& expected : flags)
        EXPECT_EQ(characteristics & expected.flag, expected.flag)
            << "no " << expected.meaning << " in 0x" << std::hex << characteristics;
    // Without its relocations the loader could not move it after all.
    EXPECT_EQ(nt.FileHeader.Characteristics & IMAGE_FILE_RELOCS_STRIPPED, 0);
}

// The DLLs in the program's import table, in lower case, as the loader reads
// them: through the sections, from the addresses in memory; and whether it
// has DLLs loaded late through the import tables.
struct Imports {
    std::vector<std::string> dlls;
    bool delayLoaded = false;
};

Imports importsOf(const std::vector<char>& bytes) {
    Imports imports;
    IMAGE_DOS_HEADER dos{};
    IMAGE_NT_HEADERS64 nt{};
    if (bytes.size() < sizeof dos)
        return imports;
    std::memcpy(&dos, bytes.data(), sizeof dos);
    if (bytes.size() < dos.e_lfanew + sizeof nt)
        return imports;
    std::memcpy(&nt, bytes.data() + dos.e_lfanew, sizeof nt);
    imports.delayLoaded =
        nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT].Size != 0;
    std::vector<IMAGE_SECTION_HEADER> sections(nt.FileHeader.NumberOfSections);
    const std::size_t table = dos.e_lfanew + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                              nt.FileHeader.SizeOfOptionalHeader;
    if (bytes.size() < table + sections.size() * sizeof(IMAGE_SECTION_HEADER))
        return imports;
    std::memcpy(sections.data(), bytes.data() + table,
                sections.size() * sizeof(IMAGE_SECTION_HEADER));
    // The file offset of an address in memory, or 0 where no section holds it.
    auto offsetOf = [&](DWORD address) -> std::size_t {
        for (const IMAGE_SECTION_HEADER& section : sections)
            if (address >= section.VirtualAddress &&
                address < section.VirtualAddress + section.SizeOfRawData)
                return section.PointerToRawData + (address - section.VirtualAddress);
        return 0;
    };
    std::size_t entry =
        offsetOf(nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress);
    for (IMAGE_IMPORT_DESCRIPTOR import{}; entry != 0 && entry + sizeof import <= bytes.size();
         entry += sizeof import) {
        std::memcpy(&import, bytes.data() + entry, sizeof import);
        const std::size_t name = offsetOf(import.Name);
        if (import.Name == 0 || name == 0)
            break;
        std::string text(bytes.data() + name, strnlen(bytes.data() + name, bytes.size() - name));
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        imports.dlls.push_back(text);
    }
    return imports;
}

// Windows takes KnownDLLs from its system folder, whatever lies beside the
// program, and the common controls from its side-by-side store, which the
// manifest names. Any other DLL that the program imported, or loaded late
// through the import tables, would be looked for beside it first: the
// program loads those from the system folder itself.
TEST(ProgramFile, ImportsOnlyDllsThatWindowsNeverLooksForBesideIt) {
    const Imports imports = importsOf(bytesOf(programPath()));
    EXPECT_EQ(imports.dlls, (std::vector<std::string>{"comctl32.dll", "gdi32.dll", "kernel32.dll",
                                                      "msvcrt.dll", "user32.dll"}));
    EXPECT_FALSE(imports.delayLoaded) << "DLLs loaded late through the import tables";
}

// The file details as Windows' version calls read them.
class FileDetails : public testing::Test {
  protected:
    void SetUp() override {
        const std::wstring program = programPath();
        DWORD ignored = 0;
        info_.resize(GetFileVersionInfoSizeW(program.c_str(), &ignored));
        ASSERT_FALSE(info_.empty()) << "no version resource";
        ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(info_.size()),
                                        info_.data()));
    }

    template <typename T> const T* value(const std::wstring& path, UINT& size) {
        void* found = nullptr;
        size = 0;
        if (!VerQueryValueW(info_.data(), path.c_str(), &found, &size))
            return nullptr;
        return static_cast<const T*>(found);
    }

  private:
    std::vector<char> info_;
};

TEST_F(FileDetails, CarryTheProjectsVersionAsNumbers) {
    UINT size = 0;
    const auto* fixed = value<VS_FIXEDFILEINFO>(L"\\", size);
    ASSERT_NE(fixed, nullptr);
    ASSERT_GE(size, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xfeef04bdu);
    const DWORD high = MAKELONG(VERSION_MINOR, VERSION_MAJOR);
    const DWORD low = MAKELONG(VERSION_TWEAK, VERSION_PATCH);
    EXPECT_EQ(fixed->dwFileVersionMS, high);
    EXPECT_EQ(fixed->dwFileVersionLS, low);
    EXPECT_EQ(fixed->dwProductVersionMS, high);
    EXPECT_EQ(fixed->dwProductVersionLS, low);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "marked debug or pre-release";
}

TEST_F(FileDetails, NameTheProgramItsVersionAndItsCopyrightInGerman) {
    UINT size = 0;
    const auto* translation = value<WORD>(L"\\VarFileInfo\\Translation", size);
    ASSERT_NE(translation, nullptr);
    ASSERT_GE(size, 2 * sizeof(WORD));
    EXPECT_EQ(translation[0], 0x0407) << "language";
    EXPECT_EQ(translation[1], 1200) << "code page (UTF-16)";

    const struct {
        const wchar_t* name;
        std::wstring text;
    } strings[] = {
        {L"FileDescription", L"Wegpunkte"},
        {L"ProductName", L"Wegpunkte"},
        {L"FileVersion", VERSION_TEXT},
        {L"ProductVersion", VERSION_TEXT},
        {L"OriginalFilename", L"wegpunkte.exe"},
        {L"InternalName", L"wegpunkte"},
        {L"LegalCopyright", L"\u00a9 2026 Wegpunkte maintainers"},
        {L"CompanyName", L"Wegpunkte maintainers"},
    };
    for (const auto& expected : strings) {
        const auto* text =
            value<wchar_t>(std::wstring(L"\\StringFileInfo\\040704b0\\") + expected.name, size);
        if (text == nullptr) {
            ADD_FAILURE() << "no " << testing::PrintToString(expected.name);
            continue;
        }
        EXPECT_EQ(std::wstring(text), expected.text) << testing::PrintToString(expected.name);
    }
}

std::string describe(const GUID& id) {
    wchar_t text[40] = {};
    StringFromGUID2(id, text, 40);
    std::string narrow;
    for (const wchar_t* c = text; *c != 0; ++c)
        narrow += static_cast<char>(*c);
    return narrow;
}

// The Windows versions that the loader finds in the manifest, read with the
// activation context calls; Windows refuses to start a program whose manifest
// it cannot read at all.
TEST(ProgramManifest, DeclaresWindows7To11) {
    const std::wstring program = programPath();
    ACTCTXW context{};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = program.c_str();
    context.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE activation = CreateActCtxW(&context);
    ASSERT_NE(activation, INVALID_HANDLE_VALUE)
        << "the manifest does not read, error " << GetLastError();

    // Laid out as Windows 10's and Wine's calls fill it, a version tested up
    // to in each element (MinGW's header still lacks it).
    struct Element {
        GUID id;
        DWORD type;
        ULONGLONG maxVersionTested;
    };
    struct {
        DWORD count;
        Element elements[8];
    } compatibility{};
    SIZE_T size = 0;
    const BOOL read =
        QueryActCtxW(0, activation, nullptr, CompatibilityInformationInActivationContext,
                     &compatibility, sizeof compatibility, &size);
    ReleaseActCtx(activation);
    ASSERT_TRUE(read) << "error " << GetLastError();
    ASSERT_EQ(size,
              offsetof(decltype(compatibility), elements) + compatibility.count * sizeof(Element));

    std::vector<std::string> declared;
    for (DWORD i = 0; i < compatibility.count; ++i)
        if (compatibility.elements[i].type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS)
            declared.push_back(describe(compatibility.elements[i].id));
    // Windows 7, 8, 8.1, and 10 and 11.
    EXPECT_EQ(declared, (std::vector<std::string>{"{35138B9A-5D96-4FBD-8E2D-A2440225F93A}",
                                                  "{4A2F28E3-53B9-4441-BA9C-D69D4A4A6E38}",
                                                  "{1F676C76-80E1-4239-95BB-83D0F6D0DA78}",
                                                  "{8E0F7A12-BFB3-4FE8-B9A5-48FD50A15A9A}"}));
}

} // namespace
