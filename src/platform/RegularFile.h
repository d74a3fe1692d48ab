#pragma once
// Opening a path only when it is a regular file. A named pipe, a device or a folder in a
// file's place is refused at once instead of blocking the program (opening a pipe for
// reading waits for a writer) or being read as if it were data.

#include <string>

namespace platform {

// The descriptor of the opened file (close-on-exec, blocking as usual, never the
// controlling terminal), or -1 with errno set: EISDIR when the path names a folder, EINVAL
// when it names anything else that is not a regular file (a named pipe, a device, a socket).
// The one open of the book, the bookmark database and the options store.
int OpenRegularFile(const std::string& path, int flags, int mode = 0666);

// Takes a shared lock on an open file for a reader that lets others read along (a book
// being loaded). False, with errno EWOULDBLOCK, while another handle holds the file
// without sharing, as every File does (the database while a book loads, for one). A file
// system without locks does not stop the reader.
bool TakeSharedReadLock(int fd);

// Whether anything (a file, a folder, ...) stands at the path, named by exactly its bytes.
bool PathExists(const std::string& path);

}  // namespace platform
