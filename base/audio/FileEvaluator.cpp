/*
 * Gives the interface's virtual destructor its one out-of-line body, which implementing classes'
 * destructors run last.
 */
#include "FileEvaluator.h"

IFileEvaluator::~IFileEvaluator() = default;
