#pragma once
// The movie decoder library's start and end for the whole program. FFmpeg
// needs no start-up call of its own; what is set here is where its
// messages go: errors into the log (a damaged movie is a content fault),
// nothing onto the terminal.
namespace kv {

void InitMovieLibrary();
void ReleaseMovieLibrary();
// "FFmpeg 5.1.x (libavformat 59.x, libavcodec 59.x)" for the log and tools.
const char* MovieLibraryVersion();

}  // namespace kv
