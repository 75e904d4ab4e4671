#include "PhoneCodes.h"

#include <cctype>

namespace scoring {

std::string PhoneCode(const std::string& phone) {
  // The 39 phones of the recogniser's set are spelled like the codes, in upper case:
  // aa ae ah ao aw ay b ch d dh eh er ey f g hh ih iy jh k l m n ng ow oy p r s sh t th
  // uh uw v w y z zh.
  std::string code;
  for (char c : phone) code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return code;
}

}  // namespace scoring
