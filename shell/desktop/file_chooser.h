// Asks the desktop for a lesson or an exercise (a .m47 file) with its own file dialog
// (zenity), started with an argument list, never through a shell. The app waits for the
// answer.
#pragma once

#include <optional>
#include <string>

namespace m47 {

enum class Chooser_Result { Chosen, Cancelled, Unavailable };

enum class Chooser_Kind { Lesson, Exercise };

// The file chosen, starting in `directory`, the dialog titled for the kind ("Play lesson",
// "Start exercise"); Unavailable when there is no dialog program.
Chooser_Result Choose_M47_File(Chooser_Kind kind, const std::string& directory, std::string& chosen);

}  // namespace m47
