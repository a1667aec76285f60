#pragma once
// Switches LC_NUMERIC to a locale whose decimal point is a comma for its
// lifetime, as the desktop session of a German user does (GTK takes the
// locale from the session): an installed one, or else one built from a
// minimal definition with localedef in the test's temporary folder. ok() is
// false when neither is possible.

class CommaDecimalLocale {
public:
    CommaDecimalLocale();
    ~CommaDecimalLocale();
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;
    bool ok() const { return _ok; }

private:
    void done();
    bool _ok = false;
    bool _builtHere = false;
};
