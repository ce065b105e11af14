/*
 * The one Options instance, created on first use and kept for the whole process.
 */
#include "core/options.h"

namespace core {

Options& G() {
  static Options globals;
  return globals;
}

}  // namespace core
