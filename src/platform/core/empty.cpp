// Keeps a module library non-empty before its first source lands.
