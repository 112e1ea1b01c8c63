// A reference to a callable, for a parameter that is called while the call lasts.
#ifndef LUMARO_DICTIONARY_INTERNAL_FUNCTIONREF_H
#define LUMARO_DICTIONARY_INTERNAL_FUNCTIONREF_H

#include <type_traits>

template <class Signature>
class TFunctionRef;

// Calls `f` as Signature says, without the allocation of std::function; `f` must outlive it.
template <class Result, class... Arguments>
class TFunctionRef<Result(Arguments...)> {
  public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TFunctionRef>>>
    TFunctionRef(F&& f) noexcept  // NOLINT: implicit, as a function parameter type
        : object_(const_cast<void*>(static_cast<const void*>(&f))),
          call_([](void* object, Arguments... arguments) -> Result {
              auto& function = *static_cast<std::remove_reference_t<F>*>(object);
              if constexpr (std::is_void_v<Result>)
                  function(arguments...);  // whatever it returns is not asked for
              else
                  return function(arguments...);
          }) {}
    Result operator()(Arguments... arguments) const { return call_(object_, arguments...); }

  private:
    void* object_;
    Result (*call_)(void*, Arguments...);
};

#endif
