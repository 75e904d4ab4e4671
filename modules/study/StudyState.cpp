#include "StudyState.h"

// A new frame starts with an empty lesson tree: the pages read it before a book opens.
TStudyState::TStudyState() : PackBook(std::make_unique<TeduPack_Book>())
{
}

TStudyState::~TStudyState() = default;
