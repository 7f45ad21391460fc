// What other parts of the library may ask of this program's reading state.
#pragma once

namespace quill::lexpool {

// True when select between texts rejected the text this program opened
// last (until its next buffer-ful). The store's TextRejected mirrors the
// last such change made by any program of the suite.
bool ReaderTextRejected();

}  // namespace quill::lexpool
