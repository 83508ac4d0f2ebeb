# Build settings that must stay the same between builds that share saved data or assets.
# Change them only together with a migration of existing saves.

# Private key mixed into every preference check digest (22 letters and digits).
set(GH_PREFS_PRIVATE_KEY "Qm7ThW2kRb9LxEo4NsVa3Z" CACHE STRING "Preference check private key")
# File with the 143 key-list entries (one per line) used by the preference checks.
set(GH_PREFS_KEYLIST_FILE "${CMAKE_SOURCE_DIR}/cmake/prefs_keylist.txt" CACHE FILEPATH "Preference check key list")
# Key (and IV) of the encrypted text tables: exactly 8 characters.
set(GH_TABLE_KEY "qvmlrz7k" CACHE STRING "Text table DES key")
