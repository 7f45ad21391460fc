// The stand-in's formula request: grid headings built in the store as an
// analysis program builds them, handed over with SETGRIDHEADINGSPTR.
#pragma once

#include <string>

namespace standin {

// Builds the headings from "column,kind,value,heading;..." (a heading "-"
// stands for none) and hands them over; false when the text does not parse
// or the store has no room.
bool BuildGridHeadings(const std::string& spec);

}  // namespace standin
