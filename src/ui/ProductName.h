#pragma once
// The program's name as its windows show it.

inline constexpr char kProductName[] = "Folivant";
inline constexpr char kProductFullName[] = "Читальня электронных книг";
