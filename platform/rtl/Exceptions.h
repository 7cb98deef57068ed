// The run time's exception classes. Everything the program catches as
// `Exception` derives from it.
#pragma once
#include <stdexcept>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }
  virtual const char* ClassName() const { return "Exception"; }

 private:
  std::string message_;
};

#define QUORBELIN_EXCEPTION(Name, Base)                          \
  class Name : public Base {                                     \
   public:                                                       \
    using Base::Base;                                            \
    const char* ClassName() const override { return #Name; }     \
  }

QUORBELIN_EXCEPTION(EConvertError, Exception);
QUORBELIN_EXCEPTION(EInOutError, Exception);
QUORBELIN_EXCEPTION(EFCreateError, EInOutError);   // a file cannot be created
QUORBELIN_EXCEPTION(EFOpenError, EInOutError);     // a file cannot be opened
QUORBELIN_EXCEPTION(EStringListError, Exception);  // list index out of bounds
QUORBELIN_EXCEPTION(EListError, Exception);
QUORBELIN_EXCEPTION(EIniFileError, Exception);     // a profile refused a write
QUORBELIN_EXCEPTION(EProfileError, Exception);     // a profile cannot be opened or is not valid
QUORBELIN_EXCEPTION(EInvalidBitmap, Exception);
QUORBELIN_EXCEPTION(EThreadError, Exception);
