// Numbers, times and angles to text and back.
// Numbers are printed with the C library's printf, so the process keeps LC_NUMERIC "C";
// the parsers read only "." as the decimal point whatever the locale.
#pragma once
#include <cstdint>

#include <platcore/CString.h>

// The value printed with the caller's printf format.
CString toStr(int v, const char* fmt);
CString toStr(unsigned int v, const char* fmt);
CString toStr(int64_t v, const char* fmt);
CString toStr(const double& v, const char* fmt);

// The value with a fixed number of decimals ("%0.<decimals>f"); the middle argument is unused.
CString stoval(double v, int unused = 0, int decimals = 2);

// Compact texts: plain between 0.0001 and 100000, else mantissa and unpadded exponent.
CString valToStr(double v);
CString valToStr(float v);
// About `digits` significant digits; exponent form below 1e-5 and above 1e6 ("2E+7").
CString nValToStr(double v, int digits);

// 1 when the whole text (blanks and tabs around it) is one decimal number; v is stored in every case.
int IsSimpleFloatParse(const CString& text, double& v);
// 1 when the text (blanks and tabs around it) is one integer in the base, or nothing.
int strToVal(const CString& text, int& v, int base);
// 1 when the text (blanks and tabs around it) is one decimal number, or nothing.
int strToVal(const CString& text, double& v);

// Seconds as [days/]h:mm:ss[.fff]; decimals < 0 means 9, trailing zeros dropped.
CString timeToStr(double t, int decimals);
// As timeToStr with "h", "m" and "s": 1h02m03.5s.
CString timeToStrHMS(double t, int decimals);
// days/h:mm:ss[.fff] of |t|, the day count always written.
CString dateTimeToStr(double t, int decimals);
// Reads [-][days/]h[:m[:s[_anything]]] into seconds; 1 when the fields are in range.
int strToTime(const CString& text, double& seconds);

// Seconds of arc as d:mm:ss[.fff]; decimals < 0 means 9.
CString angleToStr(double a, int decimals);
// Reads d[:m[:s]] into seconds of arc; 180 to 359 degrees become negative angles.
int strToAngle(const CString& text, double& angle);

// Remove every trailing (leading) c in place.
CString& RTrimChar(CString& s, char c);
CString& LTrimChar(CString& s, char c);
// A number text without the zeros ending its fraction, and without a bare point.
CString SQZeroRight(const CString& s);
