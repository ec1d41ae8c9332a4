#include "shell/files.h"

#include <algorithm>
#include <cstring>

#include "setup/unit_setup.h"

namespace m47 {

namespace {

void Put_Le32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The system file M47SYS.SET is its records one after the other, without a header: the
// walk goes over the kinds upward from FIRST_RECORD_KIND and stops at the first kind
// without a record (and, reading, at the end of the file). Kind 1 is the service password
// record (64 bytes, layout in menus/service_password.h) and kind 2 has no record, so the
// file is exactly that one record. Kinds 12..15 keep their buffers, which the walk does
// not reach. A file that is shorter than the record, or whose record is not valid, leaves
// the default service password in force; what is in force is written back at exit.
constexpr int FIRST_RECORD_KIND = 1;
constexpr int SERVICE_PASSWORD_KIND = 1;
constexpr std::size_t SYSTEM_FILE_CAPACITY = 256;

}  // namespace

void Set_Module_Directory(Shell_State& s, const std::string& path) {
    const std::string p = path.substr(0, MODULE_PATH_CAPACITY);
    const std::size_t cut = p.find_last_of("\\/");
    if (cut == std::string::npos) {
        s.ModuleDirectory.clear();
        s.PathSeparator = '\\';
    } else {
        s.ModuleDirectory = p.substr(0, cut);
        s.PathSeparator = p[cut];
    }
}

bool Fits_Module_Path(std::string_view programPath) {
    return programPath.size() <= static_cast<std::size_t>(MODULE_PATH_CAPACITY);
}

std::string Module_Path_Refusal(std::string_view programPath) {
    const std::size_t cut = programPath.find_last_of("\\/");
    const std::string_view directory = cut == std::string_view::npos ? std::string_view() : programPath.substr(0, cut);
    const std::string_view name = cut == std::string_view::npos ? programPath : programPath.substr(cut);
    // name holds the separator: the directory gets what the module path leaves beside it.
    const std::size_t capacity = MODULE_PATH_CAPACITY;
    const std::size_t longest = capacity - std::min(name.size(), capacity);
    return "'" + std::string(directory) + "' is too long: " + std::to_string(directory.size()) +
           " bytes, and the instrument's files take a directory of at most " + std::to_string(longest) + " (with " +
           std::string(name) + ", " + std::to_string(MODULE_PATH_CAPACITY) + " bytes)";
}

char Directory_Separator(std::string_view directory) {
    const bool windows = directory.find('\\') != std::string_view::npos && directory.find('/') == std::string_view::npos;
    return windows ? '\\' : '/';
}

std::string Module_File_Path(const Shell_State& s, const char* name) {
    return s.ModuleDirectory + s.PathSeparator + name;
}

bool Load_Unit_Setup(Instrument& in, File_System& files) {
    Set_Unit_Defaults(in);
    UnitSetupRecord& live = in.setup.UnitSetup;
    // Read into a copy first, so that exactly the bytes read replace the defaults.
    UnitSetupRecord image = live;
    // A count beyond the buffer (a File_System outside its contract) is taken as the whole.
    const long count = std::min<long>(files.Read(Module_File_Path(in.shell, SETUP_FILE_NAME), Record_Bytes(image)),
                                      static_cast<long>(UNIT_SETUP_SIZE));
    if (count < 0) return false;
    std::memcpy(&live, &image, static_cast<std::size_t>(count));
    return true;
}

bool Save_Unit_Setup(const Instrument& in, File_System& files) {
    return files.Replace(Module_File_Path(in.shell, SETUP_FILE_NAME), Record_Bytes(in.setup.UnitSetup));
}

std::uint8_t* Get_System_Record(System_Records& r, int kind, int& size) {
    switch (kind) {
        case SERVICE_PASSWORD_KIND: size = static_cast<int>(r.servicePassword.size()); return r.servicePassword.data();
        case 12: size = sizeof r.text; return r.text;
        case 13: size = sizeof r.block1; return r.block1;
        case 14: size = sizeof r.block2; return r.block2;
        case 15: size = sizeof r.value; return r.value;
        default: size = -1; return nullptr;
    }
}

bool Read_System_File(Instrument& in, File_System& files) {
    Menu_State& menus = in.menus;
    System_Records& records = in.shell.SystemRecords;
    menus.ServicePassword = SERVICE_PASSWORD_DEFAULT;
    std::uint8_t content[SYSTEM_FILE_CAPACITY];
    const long count = std::min<long>(files.Read(Module_File_Path(in.shell, SYSTEM_FILE_NAME), content),
                                      static_cast<long>(sizeof content));
    if (count < 0) return false;
    long offset = 0;
    for (int kind = FIRST_RECORD_KIND;; ++kind) {
        int size = 0;
        std::uint8_t* record = Get_System_Record(records, kind, size);
        if (record == nullptr || size <= 0 || offset + size > count) break;
        std::memcpy(record, content + offset, static_cast<std::size_t>(size));
        offset += size;
        if (kind == SERVICE_PASSWORD_KIND) Decode_Service_Password(records.servicePassword, menus.ServicePassword);
    }
    return true;
}

std::vector<std::uint8_t> Encode_System_File(Instrument& in) {
    System_Records& records = in.shell.SystemRecords;
    records.servicePassword = Encode_Service_Password(in.menus.ServicePassword);
    std::vector<std::uint8_t> content;
    for (int kind = FIRST_RECORD_KIND;; ++kind) {
        int size = 0;
        const std::uint8_t* record = Get_System_Record(records, kind, size);
        if (record == nullptr || size <= 0 || content.size() + static_cast<std::size_t>(size) > SYSTEM_FILE_CAPACITY) break;
        content.insert(content.end(), record, record + size);
    }
    return content;
}

bool Write_System_File(Host& window, Instrument& in, File_System& files) {
    // The probe is a relative name: it is made in the current directory, not where the file
    // goes. When it cannot be made, the system file is not tried and nothing is said; so from
    // a writable current directory a files' directory that cannot be written shows the
    // warning box below, which is how the user learns that nothing was saved.
    if (!files.Create_And_Delete(WRITE_PROBE_NAME)) return false;
    const std::vector<std::uint8_t> content = Encode_System_File(in);
    if (!files.Replace(Module_File_Path(in.shell, SYSTEM_FILE_NAME), content)) {
        window.Message_Box("Unable To Save System Setup", "Velmoran M47QV", Message_Box_Kind::Warning_Ok);
        return false;
    }
    return true;
}

std::array<std::uint8_t, PLACEMENT_SIZE> Encode_Placement(const Window_Placement& w) {
    std::array<std::uint8_t, PLACEMENT_SIZE> b{};
    const std::uint32_t fields[11] = {
        static_cast<std::uint32_t>(PLACEMENT_SIZE),
        w.flags,
        w.showCommand,
        static_cast<std::uint32_t>(w.minimisedPosition.x),
        static_cast<std::uint32_t>(w.minimisedPosition.y),
        static_cast<std::uint32_t>(w.maximisedPosition.x),
        static_cast<std::uint32_t>(w.maximisedPosition.y),
        static_cast<std::uint32_t>(w.normalPosition.left),
        static_cast<std::uint32_t>(w.normalPosition.top),
        static_cast<std::uint32_t>(w.normalPosition.right),
        static_cast<std::uint32_t>(w.normalPosition.bottom),
    };
    for (int i = 0; i < 11; ++i) Put_Le32(b.data() + 4 * i, fields[i]);
    return b;
}

bool Write_Placement_File(const Shell_State& shell, File_System& files, std::span<const std::uint8_t, PLACEMENT_SIZE> bytes) {
    return files.Replace(Module_File_Path(shell, PLACEMENT_FILE_NAME), bytes);
}

void Build_Help_Path(Shell_State& shell, const std::string& executablePath) {
    std::string path = executablePath.substr(0, HELP_PATH_CAPACITY - 1);
    // The last backslash or colon; the first character is not examined.
    std::size_t separator = 0;
    for (std::size_t i = path.size(); i-- > 1;) {
        if (path[i] == '\\' || path[i] == ':') {
            separator = i;
            break;
        }
    }
    if (separator != 0) path.resize(separator + 1);
    path += (separator + 13 < static_cast<std::size_t>(HELP_PATH_CAPACITY)) ? HELP_FILE_NAME : "?";
    shell.HelpFilePath = path;
}

}  // namespace m47
