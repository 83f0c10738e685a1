"""What the tests read of a CMake build tree."""
import os
import re


def project_version(build_dir):
    """The version CMake configured the tree with: the one the programs and packages carry."""
    with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8") as cache:
        return re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.+)$", cache.read(), re.M).group(1)
