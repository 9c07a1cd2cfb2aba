! Runs the table of record cases through gfortran's own formatted I/O and
! prints, per case, a marker line "#<n>" and then what gfortran made of it.
program record_oracle
  use, intrinsic :: ieee_arithmetic
  implicit none
  character(len=400) :: line, path
  character(len=200) :: fmt, val
  character(len=80) :: fld
  character(len=:), allocatable :: txt
  character(len=1) :: kind, aux
  integer :: u, ios, ib, ie, n, j, icase, len1
  integer :: iv(50)
  integer(8) :: i8
  integer :: i4
  double precision :: x, rv(50)

  call get_command_argument(1, path)
  open(newunit=u, file=trim(path), status='old', action='read')
  icase = 0
  do
    read(u, '(A)', iostat=ios) line
    if (ios /= 0) exit
    if (len_trim(line) == 0 .or. line(1:1) == '!') cycle
    icase = icase + 1
    kind = line(1:1)
    aux = line(2:2)
    ib = 40
    ie = index(line, ']', back=.true.)
    if (line(ib:ib) /= '[' .or. ie < ib) stop 'case value must start in column 40'
    fmt = adjustl(line(3:ib-1))
    val = ''
    if (ie > ib + 1) val = line(ib+1:ie-1)
    fld = ''
    if (ie > ib + 1) fld = line(ib+1:ie-1)
    write(*, '(A,I0)') '#', icase
    select case (kind)
    case ('W')
      read(val, *) x
      write(*, fmt) x
    case ('I')
      read(val, *) i8
      write(*, fmt) i8
    case ('A')
      if (ie > ib + 1) then
        write(*, fmt) line(ib+1:ie-1)
      else
        write(*, fmt) ''
      end if
    case ('Z')
      write(*, fmt)
    case ('V')
      read(val, *) n, (iv(j), j = 1, n)
      write(*, fmt) (iv(j), j = 1, n)
    case ('U')
      read(val, *) n, (rv(j), j = 1, n)
      write(*, fmt) (rv(j), j = 1, n)
    case ('R')
      x = -999d0
      read(fld, fmt, iostat=ios) x
      if (ios == 0) then
        write(*, '(Z16.16)') transfer(x, 0_8)
      else
        write(*, '(A)') 'ERR'
      end if
    case ('N')
      i4 = -999
      read(fld, fmt, iostat=ios) i4
      if (ios == 0) then
        write(*, '(I0)') i4
      else
        write(*, '(A)') 'ERR'
      end if
    case ('S')
      read(aux, '(I1)') len1
      if (allocated(txt)) deallocate(txt)
      allocate(character(len=len1) :: txt)
      read(fld, fmt) txt
      write(*, '(3A)') '[', txt, ']'
    case ('L')
      call list_case(aux)
    end select
  end do
  close(u)

contains

  subroutine list_case(which)
    character(len=1), intent(in) :: which
    double precision :: nan, inf
    nan = ieee_value(nan, ieee_quiet_nan)
    inf = ieee_value(inf, ieee_positive_inf)
    select case (which)
    case ('1')
      write(*, *) 1, 'A', 'B', 2.5d0, 0.1d0, 1d-5, 1d20, -0d0, 1d15, 1d16, 123456789, -3
    case ('2')
      write(*, *) 'A', 1
    case ('3')
      write(*, *) nan, inf, -inf
    case ('4')
      write(*, *)
    case ('5')
      write(*, *) 3.141592653589793d0, 3.141592653589793d20, -3.141592653589793d0, 0.01d0, &
                  99999999999999990d0, 1d17, 5d-324
    case ('6')
      write(*, *) 'abc', 'de', 1, 'f', 2147483647, -2147483647 - 1
    case ('7')
      write(*, *) 0.5d0, 'x', 1.5d0, 1d-300, 1d300, 123456789012_8
    end select
  end subroutine

end program
