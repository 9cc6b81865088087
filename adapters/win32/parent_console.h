// A windowed program's text output: where it was started from a console, its lines go there.
#pragma once

namespace zrv {

// Joins the console of the process that started this one, when this one has none and its
// standard output and error lead nowhere (a windowed program started from cmd); output
// that was redirected stays where it goes.
void AttachParentConsole();

}  // namespace zrv
