// What loading a dictionary file raises.
#ifndef LUMARO_DICTIONARY_LOADERROR_H
#define LUMARO_DICTIONARY_LOADERROR_H

#include <stdexcept>

// Raised by the loader; what() is exactly the text the user is shown.
class TLoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

#endif
