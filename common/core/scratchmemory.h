#pragma once
// The heap of a program that writes large files in many small parts.
//
// Qt's PDF writer takes two 10 MB scratch buffers for every page it
// compresses, and the spreadsheet library's zip writer a compression state
// of some hundred kilobytes for every part of a workbook. Left to the C
// library's defaults, such a block is given back to the system when it is
// freed and taken again for the next page or part: every page of it is
// faulted in afresh and every return flushes the address mappings of all
// processors, most of the time a long report takes. KeepScratchMemory keeps
// them in the heap for reuse instead: large blocks are not mapped one by one
// (up to 32 MB) and the heap's free top is not given back below 64 MB.
// Called before such a file is written; the first call settles it for the
// process, later calls do nothing. Nothing happens outside the GNU C library.

namespace vm {

void KeepScratchMemory();

} // namespace vm
