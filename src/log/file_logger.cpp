#include "file_logger.h"

Logger* create_logger(const std::string&) { return nullptr; }
