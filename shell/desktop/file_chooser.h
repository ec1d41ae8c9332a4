// Asks the desktop for a lesson file with its own file dialog (zenity), started with an
// argument list, never through a shell. The app waits for the answer.
#pragma once

#include <optional>
#include <string>

namespace m47 {

enum class Chooser_Result { Chosen, Cancelled, Unavailable };

// The file chosen, starting in `directory`; Unavailable when there is no dialog program.
Chooser_Result Choose_Lesson_File(const std::string& directory, std::string& chosen);

}  // namespace m47
